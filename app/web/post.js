// After Emscripten's code (same scope): helpers the page's side needs, and a mend of Emscripten's OpenAL.

// The heap as the page's thread sees it now (it may have grown on another thread since).
function vorloHeapU8() {
  if (HEAPU8.buffer !== wasmMemory.buffer) updateGlobalBufferAndViews(wasmMemory.buffer);
  return HEAPU8;
}

// Emscripten 3.1.6's OpenAL seeks a stopped source past the end of its queue (an exception in the page's frame:
// a sound replayed from its start after being stopped) and misspells the buffer's duration when seeking into a
// later buffer. The same seek, within the queue.
if (typeof AL !== 'undefined') {
  AL.sourceSeek = function (src, offset) {
    var playing = src.state == 0x1012 /* AL_PLAYING */;
    if (playing) AL.setSourceState(src, 0x1011 /* AL_INITIAL */);
    if (src.bufQueue.length > 0) {
      var index = Math.min(src.bufsProcessed, src.bufQueue.length - 1);
      if (src.bufQueue[index].audioBuf !== null) {
        src.bufsProcessed = 0;
        while (src.bufsProcessed < src.bufQueue.length - 1 &&
               src.bufQueue[src.bufsProcessed].audioBuf &&
               offset > src.bufQueue[src.bufsProcessed].audioBuf.duration) {
          offset -= src.bufQueue[src.bufsProcessed].audioBuf.duration;
          src.bufsProcessed++;
        }
        src.bufOffset = offset;
      }
    }
    if (playing) AL.setSourceState(src, 0x1012 /* AL_PLAYING */);
  };
}
