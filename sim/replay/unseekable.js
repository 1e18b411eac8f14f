// Emscripten's node file system takes every file it opens for one it can seek in, so it reads a
// pipe or a FIFO at an offset, which fails: the runner would take a script from a pipe for an
// empty one. What is opened and is no regular file is read as it comes, as the native runner
// reads it.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  var open = FS.open;
  FS.open = function() {
    var stream = open.apply(this, arguments);
    if (stream && typeof stream.nfd == 'number' && !require('fs').fstatSync(stream.nfd).isFile()) {
      stream.seekable = false;
    }
    return stream;
  };
});
