"""What the hall of fame's tests and benchmarks share: the real gobix-scores started on
127.0.0.1 on a port it chooses, requests to it, and games made by the headless runner."""

import http.client
import json
import os
import re
import subprocess
import time

STARTUP_SECONDS = 30


class Server:
    """gobix-scores --listen 127.0.0.1:0 --data DATA OPTIONS..., stopped by stop()."""

    def __init__(self, build, data, options=(), program=None):
        self.process = subprocess.Popen(
            [program or os.path.join(build, "gobix-scores"), "--listen", "127.0.0.1:0",
             "--data", data, *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # The first line names the port once it is taken; nothing else is waited for.
        line = self.process.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not found:
            self.process.kill()
            raise RuntimeError("gobix-scores did not start: " + line + self.process.stderr.read())
        self.port = int(found.group(1))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=STARTUP_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    def raw(self, method, path, body, content_type="application/json", extra=None,
            chunked=False):
        """(status, headers with lower-case names, body bytes); path sent as it is."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        try:
            connection.putrequest(method, path, skip_accept_encoding=True)
            if body is not None:
                connection.putheader("Content-Type", content_type)
                if chunked:
                    connection.putheader("Transfer-Encoding", "chunked")
                else:
                    connection.putheader("Content-Length", str(len(body)))
            for name, value in (extra or {}).items():
                connection.putheader(name, value)
            connection.endheaders()
            if body is not None:
                try:
                    if chunked:
                        for at in range(0, len(body), 4096):
                            piece = body[at:at + 4096]
                            connection.send(b"%x\r\n%s\r\n" % (len(piece), piece))
                        connection.send(b"0\r\n\r\n")
                    else:
                        connection.send(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # refused before it was all sent: the answer is still there to read
            response = connection.getresponse()
            headers = {name.lower(): value for name, value in response.getheaders()}
            return response.status, headers, response.read()
        finally:
            connection.close()

    def post_json(self, path, value):
        status, _, body = self.raw("POST", path, json.dumps(value).encode())
        return status, json.loads(body)

    def get_json(self, path):
        status, _, body = self.raw("GET", path, None)
        return status, json.loads(body)


def make_link(build, work, kind, seed, until, read=False):
    """A game of the runner's bot or random keys, played from the build folder (its sounds)."""
    path = os.path.join(work, f"{kind}-{seed}-{until}.link")
    subprocess.run([os.path.join(build, "gobix-replay"), f"--{kind}", str(seed), "--until",
                    str(until), "--link-out", path, "--only", "none"],
                   cwd=build, check=True, timeout=300)
    if not read:
        return path
    with open(path) as made:
        return made.read().strip()


def script_link(build, work, name, script):
    """The link of a script's game."""
    script_path = os.path.join(work, name + ".script")
    with open(script_path, "w") as out:
        out.write(script)
    link_path = os.path.join(work, name + ".link")
    subprocess.run([os.path.join(build, "gobix-replay"), script_path, "--link-out", link_path,
                    "--only", "none"], cwd=build, check=True, timeout=300,
                   stderr=subprocess.DEVNULL)
    with open(link_path) as made:
        return made.read().strip()


def finished_scores(build, work, link):
    """The score of every game the link ends, read from the runner's own trace: the score shown
    when the game-over tune starts."""
    path = os.path.join(work, "scored.link")
    with open(path, "w") as out:
        out.write(link)
    trace = subprocess.run([os.path.join(build, "gobix-replay"), "--link", path, "--only",
                            "send,text"], cwd=build, check=True, timeout=300,
                           capture_output=True, text=True).stdout
    shown, finished = 0, []
    for line in trace.splitlines():
        event = json.loads(line)
        if event["ev"] == "text" and event["box"] == "Text1":
            shown = int(event["text"])
        elif event["ev"] == "send" and "halleluj.wav wait" in event["text"].lower():
            finished.append(shown)
    return finished
