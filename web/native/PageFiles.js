// Runs inside the program's module before it starts: the saved-data folder
// lives in the browser's IndexedDB (IDBFS), so what the game saves survives
// a reload. The folder is read in before main runs, and written out after
// every save: the store commits a save by renaming its temporary file over
// the old one, and that rename is what starts the write-out.
(function () {
  const dataDir = Module["dataDir"] || "/data";
  let writing = false;
  let again = false;

  function writeOut() {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) err("Saved data could not be written to the browser's storage: " + error);
      if (Module["onSavedDataWritten"]) Module["onSavedDataWritten"](!error);
      if (again) {
        again = false;
        writeOut();
      }
    });
  }

  Module["preRun"] = [].concat(Module["preRun"] || [], function () {
    FS.mkdirTree(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency("saved-data");
    FS.syncfs(true, function (error) {
      if (error) err("Saved data could not be read from the browser's storage: " + error);
      const rename = FS.rename;
      FS.rename = function (from, to) {
        rename(from, to);
        if (String(to).indexOf(dataDir + "/") === 0) writeOut();
      };
      removeRunDependency("saved-data");
    });
  });
  Module["writeSavedData"] = writeOut;
})();
