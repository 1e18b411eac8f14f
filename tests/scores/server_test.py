#!/usr/bin/env python3
"""The real gobix-scores on 127.0.0.1, on a port of its own choosing, sent games that the headless
runner made: what it enters, ranks and gives back, what it refuses, and the attacks it must stand.

Usage: server_test.py BUILD_DIR [unittest arguments]"""

import base64
import http.client
import json
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scores_lib import Server, finished_scores, make_link, script_link  # noqa: E402

BUILD = None


def forged_link(numbers):
    """A link packed by hand: each number is (time since the input before) * 8 + what."""
    packed = bytearray()
    for number in numbers:
        while True:
            group = number & 0x7F
            number >>= 7
            packed.append(group | (0x80 if number else 0))
            if not number:
                break
    text = base64.urlsafe_b64encode(zlib.compress(bytes(packed))).rstrip(b"=")
    return "1." + text.decode()


END = 7  # the code of a script's end in a packed number
HOUR = 60 * 60 * 1000


class Fixture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="scores-test-")
        cls.links = {}
        for kind, seed in (("bot", 1), ("bot", 2), ("bot", 3), ("random", 5)):
            cls.links[f"{kind}{seed}"] = make_link(BUILD, cls.work, kind, seed, 600_000, read=True)
        # A player who never moves is caught four times: a finished game of 0 points. With a key
        # that does nothing pressed early, the same play from other inputs: a tie.
        cls.links["still"] = script_link(BUILD, cls.work, "still", "60000 end\n")
        cls.links["still-key"] = script_link(BUILD, cls.work, "still-key", "100 key 65\n60000 end\n")
        # The same game as "still", with more after its end: the same game.
        cls.links["still-longer"] = script_link(
            BUILD, cls.work, "still-longer", "40000 key 65\n60000 end\n")
        cls.links["unfinished"] = make_link(BUILD, cls.work, "bot", 1, 5_000, read=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="data-", dir=self.work)
        self.server = Server(BUILD, self.data, self.server_options())
        self.addCleanup(lambda: self.server.stop())

    def server_options(self):
        return ["--entries-per-minute", "0"]

    def enter(self, link, name="Zoé", server=None):
        return (server or self.server).post_json("/api/v1/games", {"link": link, "name": name})


class Entering(Fixture):
    def test_enters_the_score_the_game_ended_on(self):
        for key in ("bot1", "bot2", "bot3", "random5"):
            status, body = self.enter(self.links[key])
            self.assertEqual(status, 201, body)
            expected = finished_scores(BUILD, self.work, self.links[key])[-1]
            self.assertEqual(body["score"], expected, key)
            self.assertFalse(body["duplicate"])
            for field in ("id", "name", "level", "rank", "entered"):
                self.assertIn(field, body)

    def test_a_claimed_score_is_ignored(self):
        status, body = self.server.post_json(
            "/api/v1/games", {"link": self.links["still"], "name": "Moi", "score": 999999})
        self.assertEqual((status, body["score"]), (201, 0))

    def test_ranks_the_best_first_and_a_tie_by_the_earlier_entry(self):
        order = ["still-key", "bot2", "still", "bot1", "random5"]
        ids = {}
        for key in order:
            status, body = self.enter(self.links[key], name=key)
            self.assertEqual(status, 201, body)
            ids[key] = body["id"]
        status, table = self.server.get_json("/api/v1/scores")
        self.assertEqual(status, 200)
        names = [entry["name"] for entry in table["scores"]]
        scores = [entry["score"] for entry in table["scores"]]
        self.assertEqual(scores, sorted(scores, reverse=True))
        self.assertLess(names.index("still-key"), names.index("still"), "the earlier of a tie")
        self.assertEqual([entry["rank"] for entry in table["scores"]], [1, 2, 3, 4, 5])
        self.assertEqual(table["total"], 5)
        status, page = self.server.get_json("/api/v1/scores?limit=2&offset=3")
        self.assertEqual([e["name"] for e in page["scores"]], names[3:5])
        self.assertEqual([e["rank"] for e in page["scores"]], [4, 5])
        status, one = self.server.get_json(f"/api/v1/games/{ids['still']}")
        self.assertEqual(one["rank"], names.index("still") + 1)

    def test_a_game_from_the_table_replays_to_the_same_score(self):
        status, body = self.enter("https://example.org/gobix/index.html#" + self.links["bot3"])
        self.assertEqual(status, 201)
        status, game = self.server.get_json(f"/api/v1/games/{body['id']}")
        self.assertEqual(status, 200)
        self.assertEqual(game["link"], self.links["bot3"], "the fragment, as the page shares it")
        self.assertEqual(finished_scores(BUILD, self.work, game["link"])[-1], body["score"])
        self.assertEqual(self.server.get_json("/api/v1/games/999999")[0], 404)

    def test_the_same_game_twice_is_one_entry(self):
        status, first = self.enter(self.links["still"], name="Premier")
        self.assertEqual(status, 201)
        for link in (self.links["still"], "  https://x.org/#" + self.links["still"] + "\n",
                     self.links["still-longer"]):
            status, again = self.enter(link, name="Second")
            self.assertEqual(status, 200, again)
            self.assertTrue(again["duplicate"])
            self.assertEqual((again["id"], again["name"]), (first["id"], "Premier"))
        self.assertEqual(self.server.get_json("/api/v1/scores")[1]["total"], 1)

    def test_names_are_kept_as_sent_or_refused(self):
        for name in ("O'Brien -- x", "Zoë_1.2", "日本語"):
            status, body = self.enter(self.links["still"] if name.startswith("O") else
                                      self.links["bot1" if name.startswith("Z") else "bot2"],
                                      name=name)
            self.assertEqual((status, body["name"]), (201, name))
        for name in ("x'); DROP TABLE entries;--", "<img src=x onerror=alert(1)>", "a\u202eb",
                     "", "x" * 17, "e\u0301"):
            status, body = self.enter(self.links["bot3"], name=name)
            self.assertEqual((status, body["error"]), (422, "name_refused"), name)
        self.assertEqual(self.server.get_json("/api/v1/scores")[1]["total"], 3)

    def test_remove_takes_an_entry_out_of_the_store(self):
        _, kept = self.enter(self.links["bot1"])
        _, removed = self.enter(self.links["bot2"])
        self.server.stop()
        run = subprocess.run([f"{BUILD}/gobix-scores", "remove", str(removed["id"]), "--data",
                              self.data], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        again = subprocess.run([f"{BUILD}/gobix-scores", "remove", str(removed["id"]), "--data",
                                self.data], capture_output=True, text=True, timeout=60)
        self.assertEqual(again.returncode, 1)
        self.server = Server(BUILD, self.data, self.server_options())
        table = self.server.get_json("/api/v1/scores")[1]
        self.assertEqual([e["id"] for e in table["scores"]], [kept["id"]])


class Refusing(Fixture):
    def test_links_that_prove_no_finished_game(self):
        cases = [
            ("damaged_link", "1.abc"),
            ("damaged_link", "hello"),
            ("damaged_link", self.links["bot1"][:-20]),
            ("damaged_link", self.links["bot1"][:40] + "A" + self.links["bot1"][41:]),
            ("no_finished_game", self.links["unfinished"]),
            ("no_finished_game", forged_link([10_000 << 3 | END])),
            ("link_too_long", forged_link([(10 * HOUR + 1) << 3 | END])),
            ("damaged_link", forged_link([(1 << 40) << 3 | END])),  # past what a link can say
            ("link_too_long", "1." + "A" * (64 * 1024 + 1)),
        ]
        for error, link in cases:
            status, body = self.enter(link)
            self.assertEqual((status, body.get("error")), (422, error), link[:60])
            self.assertTrue(body["message"])
        self.assertEqual(self.server.get_json("/api/v1/scores")[1]["total"], 0)

    def test_the_longest_game_a_link_holds_is_replayed_to_its_end(self):
        # Ten hours of a player who never moves: a game ended in its first minute, then many more.
        status, body = self.enter(forged_link([10 * HOUR << 3 | END]))
        self.assertEqual((status, body.get("score")), (201, 0), body)

    def test_the_longest_link_of_many_inputs(self):
        link = make_many_inputs_link(BUILD, self.work)
        self.assertGreater(len(link), 48 * 1024)
        status, body = self.enter(link)
        self.assertIn(status, (201, 422), body)
        self.assertEqual(self.server.get_json("/api/v1/scores")[0], 200, "still answering")

    def test_bodies_that_are_not_entries(self):
        raw = self.server.raw
        cases = [
            (400, "bad_request", raw("POST", "/api/v1/games", b"[1,2]")),
            (400, "bad_request", raw("POST", "/api/v1/games", b'{"link": "1.abc"}')),
            (415, "not_json", raw("POST", "/api/v1/games", b"{}", content_type="text/plain")),
            (415, "not_json", raw("POST", "/api/v1/games", zlib.compress(b"{}"),
                                  extra={"Content-Encoding": "deflate"})),
            (413, "too_large", raw("POST", "/api/v1/games", b" " * (200 * 1024))),
            (413, "too_large", raw("POST", "/api/v1/games", b" " * (200 * 1024), chunked=True)),
            (400, "bad_request", raw("GET", "/api/v1/scores?limit=0", None)),
            (400, "bad_request", raw("GET", "/api/v1/scores?limit=101", None)),
            (400, "bad_request", raw("GET", "/api/v1/scores?offset=-1", None)),
            (400, "bad_request", raw("GET", "/api/v1/scores?limit=1e3", None)),
            (404, "not_found", raw("GET", "/api/v1/nothing", None)),
        ]
        for status, error, (got_status, _, body) in cases:
            self.assertEqual(got_status, status, body)
            self.assertEqual(json.loads(body)["error"], error)


class Bounded(Fixture):
    def server_options(self):
        return ["--entries-per-minute", "10", "--request-deadline-ms", "1000"]

    def test_a_flood_from_one_address_is_told_to_wait(self):
        statuses = [self.enter("1.flood")[0] for _ in range(12)]
        self.assertEqual(statuses[:10], [422] * 10, "at least ten a minute let through")
        self.assertEqual(statuses[10:], [429, 429])
        status, headers, body = self.server.raw(
            "POST", "/api/v1/games", json.dumps({"link": "1.x", "name": "a"}).encode())
        self.assertEqual((status, json.loads(body)["error"]), (429, "too_many_requests"))
        self.assertGreater(int(headers["retry-after"]), 0)
        self.assertEqual(self.server.get_json("/api/v1/scores")[0], 200, "reads go on")

    def test_a_slow_client_is_cut_off(self):
        slow = socket.create_connection(("127.0.0.1", self.server.port))
        slow.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\n")
        request = b"Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n" + b" " * 1000
        cut_off = False
        deadline = time.monotonic() + 60
        for byte in request:
            if time.monotonic() > deadline:
                break
            try:
                slow.sendall(bytes([byte]))
                slow.settimeout(0.05)
                if slow.recv(1024) == b"":
                    cut_off = True
                    break
            except socket.timeout:
                continue
            except (BrokenPipeError, ConnectionResetError):
                cut_off = True
                break
            # Meanwhile everyone else is answered.
        slow.close()
        self.assertTrue(cut_off, "the server waited for the whole slow request")
        self.assertEqual(self.server.get_json("/api/v1/scores")[0], 200)

    def test_an_idle_connection_is_closed(self):
        idle = socket.create_connection(("127.0.0.1", self.server.port))
        idle.settimeout(60)
        self.assertEqual(idle.recv(1024), b"", "closed without a request")
        idle.close()


class Durable(Fixture):
    def test_an_entry_answered_survives_a_kill(self):
        entered = []
        for key in ("bot1", "bot2", "bot3"):
            status, body = self.enter(self.links[key])
            self.assertEqual(status, 201)
            entered.append(body["id"])
        self.server.process.send_signal(signal.SIGKILL)
        self.server.process.wait()
        store = sqlite3.connect(os.path.join(self.data, "scores.sqlite3"))
        self.assertEqual(store.execute("PRAGMA integrity_check").fetchone()[0], "ok")
        self.assertEqual(sorted(r[0] for r in store.execute("SELECT id FROM entries")), entered)
        store.close()
        self.server = Server(BUILD, self.data, self.server_options())
        self.assertEqual(self.server.get_json("/api/v1/scores")[1]["total"], 3)


class ServingTheSite(Fixture):
    POLICY = "default-src 'none'; script-src 'self'; connect-src 'self'"

    def server_options(self):
        self.site = os.path.join(self.data, "site")
        os.makedirs(os.path.join(self.site, "sub"))
        with open(os.path.join(self.site, "index.html"), "w") as page:
            page.write('<!doctype html><meta http-equiv="Content-Security-Policy" '
                       f'content="{self.POLICY}"><p>GOBIX</p>')
        for name, text in (("gobix.js", "'use strict';"), ("sub/gobix.wasm", "\0asm"),
                           (".hidden", "hidden"), ("service-worker.js", "// sw")):
            with open(os.path.join(self.site, name), "w") as out:
                out.write(text)
        secret = os.path.join(self.data, "secret.txt")
        with open(secret, "w") as out:
            out.write("SECRET")
        os.symlink(secret, os.path.join(self.site, "out.txt"))
        os.symlink("gobix.js", os.path.join(self.site, "in.js"))
        return ["--site", self.site]

    def test_files_with_their_types_policy_and_caching(self):
        cases = [
            ("/", "text/html; charset=utf-8", b"GOBIX"),
            ("/index.html", "text/html; charset=utf-8", b"GOBIX"),
            ("/gobix.js", "text/javascript; charset=utf-8", b"strict"),
            ("/sub/gobix.wasm", "application/wasm", b"asm"),
            ("/service-worker.js", "text/javascript; charset=utf-8", b"sw"),
            ("/in.js", "text/javascript; charset=utf-8", b"strict"),
        ]
        for path, content_type, inside in cases:
            status, headers, body = self.server.raw("GET", path, None)
            self.assertEqual(status, 200, path)
            self.assertEqual(headers["content-type"], content_type, path)
            self.assertIn(inside, body)
            self.assertEqual(headers["content-security-policy"], self.POLICY)
            self.assertEqual(headers["cache-control"], "no-cache")
            self.assertEqual(headers["x-content-type-options"], "nosniff")
            status, _, body = self.server.raw("GET", path, None,
                                              extra={"If-None-Match": headers["etag"]})
            self.assertEqual((status, body), (304, b""), path)

    def test_paths_that_try_to_leave_the_folder(self):
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/sub/..%2f..%2fsecret.txt",
                     "/sub%2fgobix.wasm", "/out.txt", "/.hidden", "/sub/../../secret.txt",
                     "/%2E%2E%2Fsecret.txt", "/sub%5c..%5c..%5csecret.txt", "/nothing.js",
                     "//etc/passwd", "/sub/", "/index.html%00"):
            status, _, body = self.server.raw("GET", path, None)
            self.assertIn(status, (400, 404), path)
            self.assertNotIn(b"SECRET", body, path)
            self.assertNotIn(b"hidden", body, path)

    def test_the_api_beside_the_site(self):
        self.assertEqual(self.server.get_json("/api/v1/scores")[0], 200)
        self.assertEqual(self.server.raw("GET", "/api/v2/scores", None)[0], 404)


def make_many_inputs_link(build, work):
    """A script of presses every few milliseconds, as long as a link may be."""
    lines, t, seed = [], 0, 12345
    for _ in range(60_000):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        t += 1 + seed % 23
        lines.append(f"{t} key {37 + seed % 4}")
    for count in (60_000, 55_000, 50_000, 45_000, 40_000):
        try:
            return script_link(build, work, f"many-{count}", "\n".join(lines[:count]) + "\n")
        except subprocess.CalledProcessError:
            continue
    raise AssertionError("no script of many inputs fits a link")


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
