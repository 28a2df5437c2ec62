// Starts the game in the page: checks that the browser can run it, holds the one-game-per-browser
// lock, downloads the files with a progress bar that counts every byte and the compile step, then
// runs the module. Every failure a phone can meet ends on a screen that says what to try.
'use strict';
(function () {
  var screenEl = document.getElementById('screen');
  var statusEl = document.getElementById('status');
  var barEl = document.querySelector('#bar > div');
  var noteEl = document.getElementById('note');
  var canvas = document.getElementById('canvas');
  var LOCK = 'starvane-saves';
  // Share of the bar for the downloads; the rest is compiling and starting.
  var DOWNLOAD_SHARE = 0.85;

  function el(tag, text) {
    var e = document.createElement(tag);
    if (text) e.textContent = text;
    return e;
  }

  // A full-page screen with a title, lines of text, a list of things to try and buttons.
  function showScreen(title, lines, tries, buttons) {
    screenEl.textContent = '';
    screenEl.appendChild(el('h1', title));
    (lines || []).forEach(function (l) { screenEl.appendChild(el('p', l)); });
    if (tries && tries.length) {
      var ul = el('ul');
      tries.forEach(function (t) { ul.appendChild(el('li', t)); });
      screenEl.appendChild(ul);
    }
    (buttons || []).forEach(function (b) {
      var button = el('button', b.label);
      button.name = b.label;
      button.addEventListener('click', b.action);
      screenEl.appendChild(button);
    });
    screenEl.hidden = false;
  }

  function fail(title, lines, tries) {
    window.starvaneFailed = title;
    showScreen(title, lines, tries, [{ label: 'Try again', action: function () { location.reload(); } }]);
  }

  var noteTimer = 0;
  function note(text, seconds) {
    noteEl.textContent = text;
    noteEl.hidden = false;
    clearTimeout(noteTimer);
    if (seconds) noteTimer = setTimeout(function () { noteEl.hidden = true; }, seconds * 1000);
  }

  function progress(fraction, text) {
    barEl.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) statusEl.textContent = text;
  }

  function loadingScreen() {
    screenEl.innerHTML = '<h1>Starvane</h1><div id="bar"><div></div></div><p id="status">Loading…</p>';
    screenEl.hidden = false;
    statusEl = document.getElementById('status');
    barEl = document.querySelector('#bar > div');
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // One game per browser: the saves live in one IndexedDB, so a second tab would overwrite the
  // first one's progress. The holder keeps the lock until the page closes or another tab takes over.
  function takeLock(steal) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (resolve) {
      var options = steal ? { steal: true } : { ifAvailable: true };
      navigator.locks.request(LOCK, options, function (lock) {
        if (!lock) {
          resolve(false);
          return null;
        }
        resolve(true);
        return new Promise(function () {});  // held for the page's life
      }).catch(function () { lostLock(); });
    });
  }

  function lostLock() {
    // Another tab took over: stop playing and stop writing, or the two would fight over the saves.
    window.starvaneTakenOver = true;
    if (window.Module && Module.pauseMainLoop) Module.pauseMainLoop();
    if (window.Module) Module.starvanePersist = function () {};
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'running') ctx.suspend();
    showScreen('Starvane is open in another tab', ['The game moved to the other tab; your progress is kept there.'], [],
      [{ label: 'Play here', action: function () { location.reload(); } }]);
  }

  function askToTakeOver() {
    return new Promise(function (resolve) {
      showScreen('Starvane is open in another tab',
        ['One game runs at a time so that your progress is never overwritten.',
          'Play here to close the game in the other tab and go on with your progress.'], [],
        [{ label: 'Play here', action: function () { takeLock(true).then(resolve); } }]);
    });
  }

  // Downloads a file, reporting each chunk; gives a Response over the bytes so that the module
  // can still compile while the rest arrives.
  function fetchCounted(url, onBytes) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
      if (!r.body || !window.ReadableStream) {
        return r.arrayBuffer().then(function (b) { onBytes(b.byteLength); return b; });
      }
      var reader = r.body.getReader();
      var chunks = [], total = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) return;
          chunks.push(step.value);
          total += step.value.length;
          onBytes(step.value.length);
          return pump();
        });
      }
      return pump().then(function () {
        var out = new Uint8Array(total), at = 0;
        chunks.forEach(function (c) { out.set(c, at); at += c.length; });
        return out.buffer;
      });
    });
  }

  function gameScriptUrl() {
    var t = document.getElementById('game-script');
    var s = t && t.content.querySelector('script[src]');
    return s ? s.getAttribute('src') : 'starvane.js';
  }

  function loadFiles(files) {
    var script = gameScriptUrl();
    var base = script.replace(/\.js$/, '');
    var names = [script, base + '.wasm', base + '.data'];
    var sizes = (files && files.sizes) || {};
    var expected = names.reduce(function (n, f) { return n + (sizes[f] || 0); }, 0);
    // The version in the address: a new build never meets an old file in a cache.
    var query = files && files.version ? '?v=' + files.version : '';
    var got = 0;
    function onBytes(n) {
      got += n;
      var fraction = expected ? Math.min(got / expected, 1) : 0;
      progress(fraction * DOWNLOAD_SHARE, 'Loading… ' + Math.round(fraction * 100) + ' %');
    }
    return Promise.all(names.map(function (f) { return fetchCounted(f + query, onBytes); })).then(function (b) {
      return { script: b[0], wasm: b[1], data: b[2], names: names };
    });
  }

  function resumeSound() {
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed' && !window.starvaneTakenOver)
      ctx.resume().catch(function () {});
  }

  // Browsers start sound only from a gesture and may suspend it again (a call, another app, the
  // page in the background): every gesture and every return to the page resumes it.
  function watchSound() {
    ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function (type) {
      window.addEventListener(type, resumeSound, true);
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible') resumeSound();
    });
    window.addEventListener('pageshow', resumeSound);
    window.addEventListener('focus', resumeSound);
    // Full screen on a phone, once, from the first touch.
    window.addEventListener('pointerup', function full(e) {
      if (e.pointerType !== 'touch') return;
      window.removeEventListener('pointerup', full, true);
      if (!document.fullscreenElement && document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    }, true);
  }

  // Phones drop the WebGL context under memory pressure: the game pauses and rebuilds its GL
  // objects when the browser gives the context back.
  function watchContext() {
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();
      window.starvaneContextLost = (window.starvaneContextLost || 0) + 1;
      if (Module._starvane_context_lost) Module._starvane_context_lost();
      note('The graphics were reset by the browser: restoring…');
    }, false);
    canvas.addEventListener('webglcontextrestored', function () {
      var ok = Module._starvane_context_restored ? Module._starvane_context_restored() : 0;
      window.starvaneContextRestored = (window.starvaneContextRestored || 0) + 1;
      if (ok) note('Graphics restored.', 3);
      else fail('The graphics could not be restored', ['The browser gave the game back a graphics context it cannot use.'],
        ['Reload the page; your progress is kept.', 'Close other tabs or apps to free memory.']);
    }, false);
  }

  // Saves are only kept when the browser does not evict them under storage pressure.
  var persistAsked = false;
  function askPersistentStorage() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    persistAsked = true;
    navigator.storage.persisted().then(function (p) { return p || navigator.storage.persist(); })
      .then(function (p) { window.starvanePersistent = p; }).catch(function () {});
  }

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('starvane: offline play is not available: ' + e);
    });
  }

  function start(loaded) {
    progress(DOWNLOAD_SHARE, 'Preparing the game…');
    var Module = window.Module = {
      canvas: canvas,
      locateFile: function (path) { return new URL(path, location.href).href; },
      getPreloadedPackage: function () { return loaded.data; },
      instantiateWasm: function (imports, done) {
        var compiled = WebAssembly.instantiate(loaded.wasm, imports);
        loaded.wasm = null;
        compiled.then(function (r) {
          progress(0.97, 'Starting…');
          done(r.instance, r.module);
        }, function (e) {
          fail('Starvane could not start', ['This browser could not compile the game (' + e + ').'],
            ['Update the browser, or try another one.', 'Free some memory: close other tabs or apps.']);
        });
        return {};
      },
      setStatus: function () {},
      starvaneFirstFrame: function () {
        window.starvaneFirstFrameMs = performance.now();
        progress(1);
        screenEl.hidden = true;
        // Installed after the game is up, so that it does not compete with the first load.
        registerServiceWorker();
      },
      starvaneFatal: function (what) {
        fail('Starvane could not start', [what],
          ['Check that hardware acceleration is switched on in the browser settings.', 'Update the browser, or try another one.']);
      },
      starvaneStorageFailed: function (what) {
        window.starvaneStorageFailed = what;
        note('Progress will not be kept: this browser\'s storage cannot be opened (' + what + ').', 8);
      },
      starvaneSaved: askPersistentStorage,
      onAbort: function (what) {
        if (window.starvaneTakenOver) return;
        fail('Starvane stopped', [String(what)], ['Reload the page; your progress is kept.']);
      },
    };
    watchSound();
    watchContext();
    var url = URL.createObjectURL(new Blob([loaded.script], { type: 'text/javascript' }));
    var s = document.createElement('script');
    s.src = url;
    s.onerror = function () {
      fail('Starvane could not be loaded', ['The game\'s script did not run.'], ['Reload the page.']);
    };
    document.body.appendChild(s);
    return Module;
  }

  function main() {
    if (!hasWebGL2()) {
      window.starvaneFailed = 'webgl2';
      showScreen('This game needs WebGL 2',
        ['Starvane draws its 3D scenes with WebGL 2, which this browser does not offer or has switched off.'],
        ['Update the browser: every current Chrome, Firefox, Safari (15 or later) and Edge has it.',
          'Switch on hardware acceleration in the browser\'s settings.',
          'On a phone, try Chrome or Firefox.'], []);
      return;
    }
    takeLock(false)
      .then(function (ok) { return ok ? true : askToTakeOver(); })
      .then(function () {
        loadingScreen();
        return fetch('starvane-files.json', { cache: 'no-cache' }).then(function (r) { return r.ok ? r.json() : null; })
          .catch(function () { return null; });
      })
      .then(loadFiles)
      .then(start)
      .catch(function (e) {
        var offline = navigator.onLine === false;
        fail('Starvane could not be loaded',
          [offline ? 'This device is offline and the game is not stored on it yet.' : 'A file of the game did not arrive (' + e.message + ').'],
          offline ? ['Connect once: after one visit the game plays offline.'] : ['Check the connection and try again.']);
      });
  }

  main();
})();
