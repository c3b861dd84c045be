// The game's files in the page (put before Emscripten's code, after pre.js). app/web/pack_assets.py packs them:
// assets/index.json lists every file, first.pack holds what the first frame needs, and one pack per map, skater and
// music track holds the rest. Before the game starts the page fetches the index and the first pack; every other file
// is in /assets from the start too, with its size and the parts that opening it reads (a picture's header, a music
// file's first and last pages), but its bytes come with its pack: fetched one after another once the first frame is
// shown, or at once (a synchronous request, the game's read waiting for it) when the game reads further into a file
// whose pack has not come yet. The game's loaders are the desktop's: they read files, which are there (a picture
// decoded ahead of its first draw waits for its pack instead: Module.vorloFileHere).
//
// A pack that cannot be fetched is logged; reading its files fails as a damaged file does (the game logs it and goes
// on), and a first use after a moment asks again. `?prefetch=0` fetches nothing in the background (a test of first
// uses).
(function () {
  'use strict';
  if (typeof document === 'undefined') return;  // a worker of the game's threads
  var root = '/assets';
  var base = 'assets/';
  var log = function (text) { console.log('[page] assets: ' + text); };
  var warn = function (text) { console.error('[page] assets: ' + text); };
  var query = new URLSearchParams(window.location.search);
  var prefetch = query.get('prefetch') !== '0';
  var EIO = 29;
  var kb = function (bytes) { return Math.round(bytes / 1024) + ' KB'; };

  var packs = [];       // { name, file, bytes, data, state: 'waiting' | 'fetching' | 'in' | 'failed', nodes, failedAt }
  var firstUses = 0;    // packs fetched because the game read a file of theirs first
  // retryMs: how long a pack that failed fails again at once instead of being asked for (a file is often read more
  // than once in a row, a stream again and again).
  // readsOf(path): the reads of a later pack's file beyond its known parts; fetchRest(): the background fetching
  // started now, even under ?prefetch=0 (tests).
  var state = { packs: packs, firstUses: function () { return firstUses; }, background: 'waiting', retryMs: 2000 };
  state.readsOf = function (path) { return FS.lookupPath(root + '/' + path).node.vorloReads; };
  state.fetchRest = function () { prefetch = true; background(); };
  Module.vorloAssets = state;

  function get(url, cache) {
    return fetch(url, { credentials: 'same-origin', cache: cache || 'default' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    });
  }
  // Both at once, beside the wasm's download; asked of the host anew each time (a cached copy only when unchanged),
  // so the two are of the same build. The others' addresses carry their hash (below): cached copies always fit.
  var indexFetch = get(base + 'index.json', 'no-cache').then(function (b) {
    return JSON.parse(new TextDecoder().decode(b));
  });
  var firstFetch = get(base + 'first.pack', 'no-cache');
  var address = function (pack) { return base + pack.file + '?v=' + pack.hash; };

  // The pack's bytes are the files' contents from now on.
  function arrived(pack, bytes) {
    pack.data = bytes;
    pack.state = 'in';
    pack.nodes.forEach(function (node) {
      node.contents = bytes.subarray(node.vorloAt, node.vorloAt + node.vorloBytes);
    });
  }

  // The game reads a file whose pack has not come: fetched now, the read waiting for it.
  function fetchNow(pack, path) {
    if (pack.state === 'failed' && performance.now() - pack.failedAt < state.retryMs) return false;
    var started = performance.now();
    var request = new XMLHttpRequest();
    var why = '';
    try {
      request.open('GET', address(pack), false);
      request.overrideMimeType('text/plain; charset=x-user-defined');
      request.send(null);
      if (request.status !== 200) why = 'HTTP ' + request.status;
      else if (request.responseText.length !== pack.bytes) why = 'not the size the index gives';
    } catch (error) {
      why = String(error && error.message ? error.message : error);
    }
    if (why) {
      pack.state = 'failed';
      pack.failedAt = performance.now();
      warn(pack.name + ' could not be fetched on first use of ' + path + ': ' + why);
      return false;
    }
    var text = request.responseText;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    ++firstUses;
    arrived(pack, bytes);
    log(pack.name + ' fetched on first use of ' + path + ' (' + kb(bytes.length) + ', waited ' +
        Math.round(performance.now() - started) + ' ms)');
    return true;
  }

  // Reads of a file whose bytes may not have come: from its known parts while the read stays within one, else
  // from its pack, fetched first when it has not come.
  var fileOps = null, lazyOps = null;
  function contentsOf(node, position, length) {
    if (node.contents) return { bytes: node.contents, start: 0 };
    for (var i = 0; i < node.vorloParts.length; ++i) {
      var part = node.vorloParts[i];
      if (position >= part.offset && position + length <= part.offset + part.bytes.length) {
        return { bytes: part.bytes, start: part.offset };
      }
    }
    if (!fetchNow(node.vorloPack, node.vorloPath)) throw new FS.ErrnoError(EIO);
    return { bytes: node.contents, start: 0 };
  }
  function makeLazyOps(ops) {
    var made = {};
    Object.keys(ops).forEach(function (key) {
      made[key] = function () {
        var node = arguments[0] && arguments[0].node;
        if (node && !node.contents && !fetchNow(node.vorloPack, node.vorloPath)) throw new FS.ErrnoError(EIO);
        return ops[key].apply(null, arguments);
      };
    });
    made.llseek = ops.llseek;  // by the size, which is known
    made.read = function (stream, buffer, offset, length, position) {
      var node = stream.node;
      if (position >= node.vorloBytes) return 0;
      var size = Math.min(node.vorloBytes - position, length);
      var from = contentsOf(node, position, size);
      if (from.bytes === node.contents) ++node.vorloReads;
      buffer.set(from.bytes.subarray(position - from.start, position - from.start + size), offset);
      return size;
    };
    return made;
  }

  // The game's question before it decodes a picture ahead of its first draw (Texture::DecodeAside): whether the file's
  // bytes are here, so that it waits for them instead of fetching them at once. A pack that failed counts as here
  // (reading its files fails at once or asks again, as on first use).
  Module.vorloFileHere = function (path) {
    var node = null;
    try { node = FS.lookupPath(path).node; } catch (error) { return 1; }
    if (!node.vorloPack || node.contents) return 1;
    return node.vorloPack.state === 'failed' ? 1 : 0;
  };

  function folderOf(path) {
    var slash = path.lastIndexOf('/');
    var folder = root + (slash >= 0 ? '/' + path.slice(0, slash) : '');
    FS.mkdirTree(folder);
    return folder;
  }

  function install(index, first) {
    if (first.length !== index.packs[0].bytes) {
      throw new Error('the first pack (' + first.length + ' bytes) is not the index\'s (' + index.packs[0].bytes +
                      ' bytes): the host serves files of two builds');
    }
    index.packs.forEach(function (p, i) {
      packs.push({ name: p.name, file: p.file, hash: p.hash, bytes: p.bytes, data: i === 0 ? first : null,
                   state: i === 0 ? 'in' : 'waiting', nodes: [], failedAt: 0 });
    });
    index.files.forEach(function (entry) {
      var path = entry[0], pack = packs[entry[1]], at = entry[2], bytes = entry[3], parts = entry[4];
      var folder = folderOf(path), name = path.slice(path.lastIndexOf('/') + 1);
      if (entry[1] === 0) {
        FS.createDataFile(folder, name, first.subarray(at, at + bytes), true, false, true);
        return;
      }
      var node = FS.createFile(folder, name, {}, true, false);
      if (!lazyOps) {
        fileOps = node.stream_ops;
        lazyOps = makeLazyOps(fileOps);
      }
      node.contents = null;
      node.vorloPath = path;
      node.vorloPack = pack;
      node.vorloAt = at;
      node.vorloBytes = bytes;
      node.vorloReads = 0;  // reads of its bytes (beyond the known parts)
      node.vorloParts = parts.map(function (p) { return { offset: p[0], bytes: first.subarray(p[2], p[2] + p[1]) }; });
      Object.defineProperty(node, 'usedBytes', { get: function () { return this.vorloBytes; } });
      node.stream_ops = lazyOps;
      pack.nodes.push(node);
    });
    log(index.files.length + ' files, the first pack in (' + kb(first.length) + '), ' + (packs.length - 1) +
        ' packs to come');
  }

  // After the first frame: the other packs, one after another, in the index's order (a pack fetched meanwhile on
  // first use is skipped). One that fails is tried once more at the end.
  function background() {
    if (state.background !== 'waiting' || !prefetch || !packs.length) return;
    state.background = 'fetching';
    var started = performance.now(), fetched = 0, retried = {};
    var queue = packs.filter(function (p) { return p.state !== 'in'; });
    (function next() {
      var pack = queue.shift();
      while (pack && pack.state === 'in') pack = queue.shift();
      if (!pack) {
        state.background = 'done';
        var missing = packs.filter(function (p) { return p.state !== 'in'; }).map(function (p) { return p.name; });
        log('background fetching done in ' + Math.round(performance.now() - started) + ' ms (' + kb(fetched) + ')' +
            (missing.length ? '; not fetched: ' + missing.join(', ') : ''));
        return;
      }
      pack.state = 'fetching';
      get(address(pack)).then(function (buffer) {
        if (buffer.byteLength !== pack.bytes) throw new Error('not the size the index gives');
        return buffer;
      }).then(function (buffer) {
        if (pack.state !== 'in') {
          fetched += buffer.byteLength;
          arrived(pack, new Uint8Array(buffer));
        }
      }, function (error) {
        if (pack.state === 'in') return;
        pack.state = 'failed';
        pack.failedAt = performance.now();
        warn(pack.name + ' could not be fetched: ' + (error && error.message ? error.message : error));
        if (!retried[pack.name]) {
          retried[pack.name] = true;
          queue.push(pack);
        }
      }).then(next);
    })();
  }

  // The first frame shown (the game's line) starts the background; a page that shows none (headless) starts it a
  // few seconds after the game.
  var print = Module.print || console.log.bind(console);
  Module.print = function (text) {
    print(text);
    if (state.background === 'waiting' && String(text).indexOf('#Window: first frame shown') === 0) {
      setTimeout(background, 0);
    }
  };
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (initialized) initialized();
    setTimeout(background, 5000);
  };

  Module.preRun = [].concat(Module.preRun || [], function () {
    addRunDependency('vorlo-assets');
    // Without them there is no game to show: the page says so and the game does not start.
    Promise.all([indexFetch, firstFetch]).then(function (got) {
      install(got[0], new Uint8Array(got[1]));
      removeRunDependency('vorlo-assets');
    }).catch(function (error) {
      warn('the game\'s files could not be fetched: ' + (error && error.message ? error.message : error));
      var status = document.getElementById('status');
      if (status) status.textContent = 'The game\'s files could not be loaded. Reload the page to try again.';
    });
  });
})();
