#!/usr/bin/env python3
"""file_writes.py TRACE ALLOWED_DIR...: lists every attempt in an strace log (-f -y -e %file) to
write, create, remove, rename or re-permission a file outside ALLOWED_DIR... and /dev/, and exits
1 if there is any. Failed attempts count too: they show what the program tried to do.
"""
import re
import sys

WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND")
OPENS = {"open", "openat", "openat2", "creat"}
CHANGES = {
    "mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename", "renameat", "renameat2",
    "link", "linkat", "symlink", "symlinkat", "truncate", "chmod", "fchmodat", "chown",
    "lchown", "fchownat", "utime", "utimes", "utimensat", "futimesat", "mknod", "mknodat",
    "setxattr", "lsetxattr", "removexattr", "lremovexattr",
}
CALL = re.compile(r"^(?:\[pid\s+)?\d+\]?\s+(\w+)\((.*)")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
DIRFD = re.compile(r"^(?:\d+|AT_FDCWD)<([^>]*)>")


def paths_of(name, args):
    """The paths the call names, made absolute through an annotated dirfd where there is one."""
    base = None
    fd = DIRFD.match(args)
    if name.endswith("at") or name.endswith("at2"):
        base = fd.group(1) if fd else None
    found = []
    for raw in QUOTED.findall(args):
        path = raw.encode().decode("unicode_escape").encode("latin-1").decode("utf-8", "replace")
        if not path.startswith("/") and base:
            path = base.rstrip("/") + "/" + path
        found.append(path)
    return found


def main():
    trace, allowed = sys.argv[1], [d.rstrip("/") + "/" for d in sys.argv[2:]] + ["/dev/"]
    outside = []
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            call = CALL.match(line)
            if not call:
                continue
            name, args = call.groups()
            if name in OPENS:
                if not WRITE_FLAGS.search(args):
                    continue
            elif name not in CHANGES:
                continue
            for path in paths_of(name, args):
                if not any(path.startswith(d) or path + "/" == d for d in allowed):
                    outside.append(line.rstrip())
    print(f"{len(outside)} attempts to change files outside " + " ".join(allowed))
    for line in outside[:40]:
        print("  " + line)
    sys.exit(1 if outside else 0)


main()
