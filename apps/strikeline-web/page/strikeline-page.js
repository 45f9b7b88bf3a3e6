// The page around the game: loading bar, kept store, one tab at a time, the game's command
// line from the address, GLSL ES shaders, full screen and sound on the first touch.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const statusText = document.getElementById("status");
  const bar = document.querySelector("#bar > div");
  const loading = document.getElementById("loading");
  const STORE_DIR = "/store";

  function refuse(text) {
    const box = document.getElementById("refused");
    box.textContent = text;
    box.classList.remove("hidden");
    loading.classList.add("hidden");
  }

  // The game's command line: the store channel the host reports (a phone's store; "android"
  // when the address names none), the age notice, sound, failing videos for tests.
  const args = ["--channel", params.get("channel") || "android"];
  if (params.has("age")) args.push("--age-text", params.get("age"));
  if (params.has("mute")) args.push("--mute");
  if (params.has("novideo")) args.push("--video-fails");

  // The client's shaders are GLSL 3.30 core; WebGL 2 takes GLSL ES 3.00, which differs only
  // in its first line and the default precisions.
  const shaderSource = WebGL2RenderingContext.prototype.shaderSource;
  WebGL2RenderingContext.prototype.shaderSource = function (shader, source) {
    const es = source.replace(/^\s*#version 330 core[^\n]*\n/,
      "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n");
    return shaderSource.call(this, shader, es);
  };

  // The store lives in IndexedDB, copied into the page's file system before the game starts and
  // out again: at once when the game flushes its store or the page is hidden, within a second
  // of a frame's commit. Copies never overlap: one asked for while another runs follows it.
  let syncing = false;
  let again = false;
  let soon = null;
  function syncStore(now) {
    if (!window.Module || !Module.FS || !Module.storeMounted) return;
    if (now === false) {
      if (soon === null) soon = setTimeout(function () { soon = null; syncStore(true); }, 1000);
      return;
    }
    if (soon !== null) { clearTimeout(soon); soon = null; }
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("Store: cannot save to IndexedDB: " + err);
      else Module.storeSyncs = (Module.storeSyncs || 0) + 1;
      if (again) { again = false; syncStore(true); }
    });
  }
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") syncStore(true);
  });
  window.addEventListener("pagehide", function () { syncStore(true); });

  function mountStore() {
    const FS = Module.FS;
    FS.mkdir(STORE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, STORE_DIR);
    Module.addRunDependency("store");
    FS.syncfs(true, function (err) {
      if (err) console.error("Store: cannot read IndexedDB, starting empty: " + err);
      Module.storeMounted = true;
      Module.removeRunDependency("store");
    });
  }

  // One game per browser profile and site: a second tab would write the same store. The lock
  // is held for the tab's whole life and the browser frees it when the tab goes.
  function takeTabLock() {
    if (!navigator.locks) return; // no locks here: nothing to guard against but this tab
    Module.addRunDependency("tab-lock");
    navigator.locks.request("strikeline-store", { ifAvailable: true }, function (lock) {
      if (!lock) {
        refuse("Strikeline is already open in another tab. Close this one and play there.");
        return undefined;
      }
      Module.removeRunDependency("tab-lock");
      return new Promise(function () {}); // held until the tab closes
    });
  }

  // Sound may start only after a gesture; the first touch also asks for full screen in
  // landscape on a phone.
  function firstTouch() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
    if (matchMedia("(pointer: coarse)").matches && document.documentElement.requestFullscreen &&
        !document.fullscreenElement) {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock("landscape");
      }).catch(function () {});
    }
  }
  window.addEventListener("pointerdown", firstTouch, { capture: true });
  window.addEventListener("touchend", firstTouch, { capture: true });
  window.addEventListener("keydown", firstTouch, { capture: true });

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    syncStore: syncStore,
    preRun: [takeTabLock, mountStore],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + "%";
      if (text) statusText.textContent = text.replace(/\s*\(.*\)$/, "…");
    },
    onRuntimeInitialized: function () {
      bar.style.width = "100%";
      loading.classList.add("hidden");
      Module.started = true;
    },
    onAbort: function (what) { refuse("The game stopped: " + what); },
  };

  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("Offline play unavailable: " + e);
    });
  }
})();
