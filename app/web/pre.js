// Runs inside the module before main: the save folder /save lives in the browser's IndexedDB
// (emscripten's IDBFS). It is read in before the game starts and written back after every save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("peekaboo-save");
  FS.syncfs(true, function (err) {
    if (err) console.warn("[web] the stored save could not be read: " + err);
    removeRunDependency("peekaboo-save");
  });
});

(function () {
  var busy = false, again = false;
  // One copy at a time; a save during a copy is copied right after it.
  Module.peekabooPersist = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn("[web] the save could not be stored: " + err);
      else if (Module.onPeekabooStored) Module.onPeekabooStored();
      if (again) {
        again = false;
        Module.peekabooPersist();
      }
    });
  };
})();
