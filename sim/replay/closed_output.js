// Node replaces a standard stream that it finds closed with /dev/null opened for reading and
// writing, so that a trace written to a closed standard output would vanish without an error.
// A standard output that is /dev/null opened so is taken for closed: writing to it fails with
// "Bad file descriptor", as it does for the native runner. (A shell's `>/dev/null` opens it
// write-only and is left alone.)
Module['onRuntimeInitialized'] = function() {
  var fdinfo;
  try {
    if (require('fs').readlinkSync('/proc/self/fd/1') !== '/dev/null') return;
    fdinfo = require('fs').readFileSync('/proc/self/fdinfo/1', 'utf8');
  } catch (e) {
    return;  // no /proc: nothing to tell
  }
  var flags = /^flags:\s*([0-7]+)$/m.exec(fdinfo);
  var O_ACCMODE = 3, O_RDWR = 2;
  if (flags && (parseInt(flags[1], 8) & O_ACCMODE) === O_RDWR) {
    FS.closeStream(1);
  }
};
