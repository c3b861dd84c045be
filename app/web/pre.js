// The page's side of the game (put before Emscripten's code). It lays out the canvas, reads the profile's folder
// in from IndexedDB and starts the game with the page address's arguments; the game calls back into the hooks
// below (Module.vorlo*). The page's own log lines start with "[page]"; the game's start with "#".
//
// Arguments: index.html?arg=--seed&arg=3 passes "--seed 3" (each arg one argument); script=TEXT passes TEXT as
// the file of --script. Unless given, the page adds --data-dir (the IndexedDB folder), --screen (the canvas in
// device pixels), --window-scale and --lang (the browser's language).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  if (typeof document === 'undefined') return;  // a worker of the game's threads loads this script too
  var profileFolder = '/profile';
  var log = function (text) { console.log('[page] ' + text); };
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  Module.canvas = canvas;
  Module.vorloLog = log;

  // The game's screen: the window in portrait; a 9:16 column of the window's height when the window is wider than
  // a phone (a landscape desktop), letterboxed. Its pixels are the canvas's CSS size at the device's pixel ratio,
  // cut to whole pixels as SDL sizes the canvas's drawing buffer.
  function screenSize() {
    var ratio = window.devicePixelRatio || 1;
    var cssWidth = Math.max(1, Math.floor(window.innerWidth)), cssHeight = Math.max(1, Math.floor(window.innerHeight));
    if (cssWidth > cssHeight * 0.75) cssWidth = Math.max(1, Math.round(cssHeight * 9 / 16));
    return { ratio: ratio, cssWidth: cssWidth, cssHeight: cssHeight,
             width: Math.max(1, Math.floor(cssWidth * ratio)), height: Math.max(1, Math.floor(cssHeight * ratio)) };
  }
  var screen = screenSize();
  Module.vorloScreen = screen;
  // The canvas takes the window's new size (SDL, listening after this, sizes its drawing buffer from it at the
  // pixel ratio), and the game's screen follows the canvas (engine Window).
  function fitCanvas() {
    screen = screenSize();
    Module.vorloScreen = screen;
    canvas.style.width = screen.cssWidth + 'px';
    canvas.style.height = screen.cssHeight + 'px';
  }
  window.addEventListener('resize', fitCanvas);

  // Drawing: where the browser's WebGL is drawn on the CPU (SwiftShader, llvmpipe: no GPU, or a blocked one) the
  // game draws the frame itself and puts it into the canvas, which costs it less than WebGL does; a GPU's WebGL
  // draws it otherwise. ?drawing=software or ?drawing=webgl chooses.
  function softwareGl() {
    var chosen = new URLSearchParams(window.location.search).get('drawing');
    if (chosen === 'software' || chosen === 'webgl') return chosen === 'software';
    try {
      var gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return true;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /swiftshader|llvmpipe|softpipe|software/i.test(name);
    } catch (e) {
      return true;
    }
  }
  Module.vorloSoftwareGl = softwareGl();
  log('drawing ' + (Module.vorloSoftwareGl ? 'in the game, put into a 2D canvas' : 'with WebGL'));

  // Audio: browsers start audio only after a touch, click or key. Every audio context the game makes is resumed
  // on the first one, and suspended while the page is hidden.
  var contexts = [];
  var unlocked = false;
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (AudioContextType) {
    var Tracked = function (options) {
      var context = new AudioContextType(options);
      contexts.push(context);
      if (unlocked && !document.hidden) context.resume();
      return context;
    };
    Tracked.prototype = AudioContextType.prototype;
    window.AudioContext = Tracked;
    if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  }
  Module.vorloAudioContexts = contexts;
  function unlockAudio() {
    if (!unlocked) log('audio unlocked by the first touch');
    unlocked = true;
    contexts.forEach(function (c) { if (c.state !== 'running' && c.state !== 'closed') c.resume(); });
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, { capture: true });
  });
  document.addEventListener('visibilitychange', function () {
    log(document.hidden ? 'hidden' : 'shown');
    contexts.forEach(function (c) {
      if (document.hidden && c.state === 'running') c.suspend();
      else if (!document.hidden && unlocked && c.state === 'suspended') c.resume();
    });
  });

  // Text: while the game asks for text (the username) the hidden field has the focus, so a phone shows its
  // keyboard. Typed keys reach the game as keys (SDL's own events); what an on-screen keyboard puts in the field
  // without a key press goes to the game as text: an insertion at once, a composed word (a phone keyboard's
  // suggestions) when it is committed. The field keeps a placeholder letter, so that the keyboard's Backspace
  // has something to delete: its deletion goes to the game as Backspace.
  var field = document.getElementById('text');
  var placeholder = '_';
  var keyTyped = false;
  var emptyField = function () {
    field.value = placeholder;
    field.setSelectionRange(placeholder.length, placeholder.length);
  };
  field.addEventListener('keydown', function () { keyTyped = false; });
  field.addEventListener('keypress', function () { keyTyped = true; });
  field.addEventListener('keyup', function () { keyTyped = false; });
  // A game frame takes the text typed during it first and one press of each key: what the keyboard typed goes in
  // order, a frame's text up to the next key with that key, the rest in the frames after.
  var typedQueue = [];  // strings, and key codes (8 Backspace, 13 Return)
  Module.vorloTypedQueue = typedQueue;
  var deliverTyped = function () {
    while (typedQueue.length && typeof typedQueue[0] === 'string') {
      Module.ccall('vorlo_web_text', null, ['string'], [typedQueue.shift()]);
    }
    if (typedQueue.length) Module.ccall('vorlo_web_key', null, ['number'], [typedQueue.shift()]);
    if (typedQueue.length) requestAnimationFrame(deliverTyped);
  };
  var queueTyped = function (item) {
    if (!Module._vorlo_web_text || item === '' || item === null || item === undefined) return;
    if (!typedQueue.length) requestAnimationFrame(deliverTyped);
    typedQueue.push(item);
  };
  field.addEventListener('compositionend', function (event) {
    queueTyped(event.data);
    emptyField();
  });
  field.addEventListener('input', function (event) {
    if (event.isComposing) return;  // its word goes at compositionend
    var typed = keyTyped;
    keyTyped = false;
    if (!typed) {
      if (event.inputType === 'deleteContentBackward') queueTyped(8);
      else if (event.inputType === 'insertLineBreak') queueTyped(13);
      else queueTyped(event.data);
    }
    emptyField();
  });
  Module.vorloTextInput = function (on) {
    if (on) { emptyField(); field.focus(); } else { field.blur(); canvas.focus(); }
  };

  // The profile: its folder lives in IndexedDB (Emscripten's IDBFS layout, read in by FS.syncfs before main). After
  // every store write (Module.vorloPersist, called by the game in the same frame) what changed in the folder goes
  // to IndexedDB in one transaction, asked for and committed at once: by the time the game has gone on (its log
  // line read), the browser holds the write, and a tab closed then keeps it.
  var written = {};   // path -> the timestamp last written
  var writes = 0, profileDb = null;
  function profileEntries() {
    var entries = {};
    (function walk(path) {
      FS.readdir(path).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var child = path + '/' + name;
        var stat = FS.stat(child);
        entries[child] = stat;
        if (FS.isDir(stat.mode)) walk(child);
      });
    })(profileFolder);
    return entries;
  }
  function rememberWritten() {
    var entries = profileEntries();
    written = {};
    Object.keys(entries).forEach(function (path) { written[path] = entries[path].mtime.getTime(); });
  }
  Module.vorloPersist = function () {
    if (!profileDb) return;
    var entries = profileEntries();
    var number = ++writes;
    var transaction = profileDb.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    var count = 0;
    Object.keys(entries).forEach(function (path) {
      var stat = entries[path];
      // The store's files every time (two writes within one millisecond share a timestamp), others when changed.
      var isStore = /\/prefs\.db(-wal)?$/.test(path);
      if (!isStore && written[path] === stat.mtime.getTime()) return;
      var entry = { timestamp: stat.mtime, mode: stat.mode };
      if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
      store.put(entry, path);
      written[path] = stat.mtime.getTime();
      ++count;
    });
    Object.keys(written).forEach(function (path) {
      if (!(path in entries)) { store.delete(path); delete written[path]; ++count; }
    });
    transaction.oncomplete = function () {
      log('profile written to IndexedDB (' + number + ', ' + count + ' entries)');
      Module.vorloProfileWrites = number;
    };
    transaction.onerror = function () {
      console.error('[page] the profile could not be written to IndexedDB: ' + transaction.error);
    };
    if (transaction.commit) transaction.commit();
  };
  window.addEventListener('pagehide', function () { Module.vorloPersist(); });

  // HTTP through fetch (the game's WebHttpClient). A refused cross-origin request and an unreachable server look
  // the same to a page: both come back as no response.
  var fetches = {};
  Module.vorloFetch = function (id, url, maxBytes, headersMs, totalMs) {
    var controller = new AbortController();
    var why = '';
    var request = { cancelled: false };
    fetches[id] = request;
    request.cancel = function () { request.cancelled = true; controller.abort(); };
    var stop = function (reason) { if (!why) why = reason; controller.abort(); };
    var total = setTimeout(function () { stop('timed out after ' + totalMs / 1000 + ' s'); }, totalMs);
    var headers = setTimeout(function () { stop('no response within ' + headersMs / 1000 + ' s'); }, headersMs);
    var finish = function (status, bytes, error) {
      clearTimeout(total);
      clearTimeout(headers);
      delete fetches[id];
      if (request.cancelled) return;
      var length = bytes ? bytes.length : 0;
      var body = Module._malloc(Math.max(1, length));
      if (length) vorloHeapU8().set(bytes, body);
      Module.ccall('vorlo_web_http_answer', null, ['number', 'number', 'number', 'number', 'string'],
                   [id, status, body, length, error || '']);
    };
    fetch(url, { signal: controller.signal, redirect: 'follow', cache: 'no-store', credentials: 'omit' })
      .then(function (response) {
        clearTimeout(headers);
        var declared = Number(response.headers.get('content-length'));
        if (declared > maxBytes) { stop('body larger than ' + maxBytes + ' bytes'); throw new Error(why); }
        var reader = response.body.getReader();
        var chunks = [], size = 0;
        var pump = function () {
          return reader.read().then(function (part) {
            if (part.done) {
              var all = new Uint8Array(size), at = 0;
              chunks.forEach(function (c) { all.set(c, at); at += c.length; });
              finish(response.status, all, '');
              return;
            }
            size += part.value.length;
            if (size > maxBytes) { stop('body larger than ' + maxBytes + ' bytes'); throw new Error(why); }
            chunks.push(part.value);
            return pump();
          });
        };
        return pump();
      })
      .catch(function (error) {
        finish(0, null, why || 'refused by the browser: the server does not allow this page to read it, or cannot be ' +
                              'reached (' + (error && error.message ? error.message : error) + ')');
      });
  };
  Module.vorloFetchAbort = function (id) { if (fetches[id]) fetches[id].cancel(); };

  function pageArguments() {
    var query = new URLSearchParams(window.location.search);
    var args = query.getAll('arg');
    var has = function (flag) { return args.some(function (a) { return a === flag || a.indexOf(flag + '=') === 0; }); };
    var script = query.get('script');
    if (script !== null) {
      FS.writeFile('/script.txt', script);
      args.push('--script', '/script.txt');
    }
    if (!has('--data-dir')) args.push('--data-dir', profileFolder + '/Vorlo');
    if (!has('--screen')) args.push('--screen', screen.width + 'x' + screen.height);
    if (!has('--window-scale')) args.push('--window-scale', String(1 / screen.ratio));
    var language = (navigator.language || 'en').split(/[-_]/)[0].toLowerCase();
    if (!has('--lang') && /^[a-z]{2,3}$/.test(language)) args.push('--lang', language);
    return args;
  }

  Module.noInitialRun = true;
  Module.onRuntimeInitialized = function () {
    FS.mkdir(profileFolder);
    FS.mount(IDBFS, {}, profileFolder);
    var started = performance.now();
    FS.syncfs(true, function (error) {
      if (error) console.error('[page] the profile could not be read from IndexedDB: ' + error);
      log('profile read from IndexedDB in ' + Math.round(performance.now() - started) + ' ms');
      rememberWritten();
      IDBFS.getDB(profileFolder, function (dbError, db) {
        if (dbError) console.error('[page] IndexedDB cannot be opened: ' + dbError);
        profileDb = db || null;
        start();
      });
    });
  };
  function start() {
    status.style.display = 'none';
    fitCanvas();
    var args = pageArguments();
    log('starting: ' + args.join(' '));
    Module.vorloStarted = true;
    Module.callMain(args);
  }
  Module.onExit = function (code) {
    Module.vorloPersist();
    log('the game ended with code ' + code);
    Module.vorloExitCode = code;
  };
  Module.onAbort = function (what) {
    console.error('[page] the game stopped: ' + what);
    Module.vorloAborted = String(what);
  };
  Module.setStatus = function (text) { if (text) status.textContent = text; };
  window.Module = Module;
})();
