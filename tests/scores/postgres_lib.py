"""A PostgreSQL 15 of Debian's binaries in a folder of its own, reached only through a unix socket
in that folder: started with initdb and pg_ctl, as the user `nobody` when run as root (PostgreSQL
refuses to run as root), and stopped and removed at the end."""

import os
import shutil
import subprocess
import tempfile

BIN = "/usr/lib/postgresql/15/bin"


def available():
    return all(os.access(os.path.join(BIN, tool), os.X_OK) for tool in ("initdb", "pg_ctl"))


class Postgres:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="scores-postgres-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        self.log = os.path.join(self.folder, "log")
        for path in (self.data, self.socket):
            os.mkdir(path, 0o700)
        open(self.log, "w").close()
        self.as_user = []
        if os.geteuid() == 0:
            for path in (self.data, self.socket, self.log):
                shutil.chown(path, "nobody", "nogroup")
            self.as_user = ["runuser", "-u", "nobody", "--"]
        self.run("initdb", "-D", self.data, "-U", "postgres", "--auth=trust", "--no-sync",
                 "-E", "UTF8", "--locale=C.UTF-8")
        self.start()

    def run(self, tool, *args):
        subprocess.run(self.as_user + [os.path.join(BIN, tool), *args], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120, cwd="/")

    def start(self):
        self.run("pg_ctl", "-D", self.data, "-l", self.log, "-w", "-t", "60", "-o",
                 f"-k {self.socket} -c listen_addresses= -c max_connections=200", "start")

    def stop(self, mode="fast"):
        self.run("pg_ctl", "-D", self.data, "-m", mode, "-w", "-t", "60", "stop")

    def url(self):
        return f"postgresql:///postgres?host={self.socket}&user=postgres"

    def query(self, sql):
        psql = os.path.join(BIN, "..", "..", "..", "..", "bin", "psql")
        psql = psql if os.path.exists(psql) else "psql"
        return subprocess.run([psql, "-X", "-A", "-t", "-d", self.url(), "-c", sql],
                              check=True, capture_output=True, text=True, timeout=60).stdout.strip()

    def remove(self):
        try:
            self.stop("immediate")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.folder, ignore_errors=True)
