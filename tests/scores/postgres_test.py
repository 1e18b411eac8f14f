#!/usr/bin/env python3
"""Two gobix-scores on one PostgreSQL 15, sent the same and different games at once: no entry
lost, none doubled, the same table and ranks from either. Skips (status 77) only when Debian's
PostgreSQL 15 binaries are not installed.

Usage: postgres_test.py BUILD_DIR"""

import concurrent.futures
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from postgres_lib import Postgres, available  # noqa: E402
from scores_lib import Server, finished_scores, make_link  # noqa: E402

BUILD = None


class SharedDatabase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="scores-pg-test-")
        cls.links = [make_link(BUILD, cls.work, kind, seed, 600_000, read=True)
                     for kind in ("bot", "random") for seed in (1, 2, 3, 4, 5)]
        cls.postgres = Postgres()

    @classmethod
    def tearDownClass(cls):
        cls.postgres.remove()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.postgres.query("DROP TABLE IF EXISTS entries")
        options = ["--database", self.postgres.url(), "--entries-per-minute", "0"]
        self.servers = [Server(BUILD, os.path.join(self.work, f"data-{i}"), options)
                        for i in range(2)]
        for server in self.servers:
            self.addCleanup(server.stop)

    def enter(self, server, link, name):
        return server.post_json("/api/v1/games", {"link": link, "name": name})

    def test_two_servers_give_one_table(self):
        # Every game to both servers at once, and each several times: one entry a game.
        sends = [(server, link, f"p{i}") for i, link in enumerate(self.links)
                 for server in self.servers for _ in range(3)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=24) as pool:
            answers = list(pool.map(lambda send: (send[1], self.enter(*send)), sends))
        ids = {}
        for link, (status, body) in answers:
            self.assertIn(status, (200, 201), body)
            ids.setdefault(link, set()).add(body["id"])
        for link, seen in ids.items():
            self.assertEqual(len(seen), 1, "one entry for one game")
        created = [body for _, (status, body) in answers if status == 201]
        self.assertEqual(len(created), len(self.links), "each game entered once")
        self.assertEqual(self.postgres.query("SELECT count(*) FROM entries"), str(len(self.links)))

        tables = [server.get_json("/api/v1/scores?limit=100")[1] for server in self.servers]
        self.assertEqual(tables[0], tables[1], "the same table from either server")
        self.assertEqual(tables[0]["total"], len(self.links))
        scores = [entry["score"] for entry in tables[0]["scores"]]
        self.assertEqual(scores, sorted(scores, reverse=True))
        for entry in tables[0]["scores"]:
            one = [server.get_json(f"/api/v1/games/{entry['id']}")[1] for server in self.servers]
            self.assertEqual(one[0], one[1])
            self.assertEqual(one[0]["rank"], entry["rank"])
            self.assertEqual(finished_scores(BUILD, self.work, one[0]["link"])[-1], entry["score"])

    def test_a_database_that_stops_is_told_then_back(self):
        status, first = self.enter(self.servers[0], self.links[0], "a")
        self.assertEqual(status, 201)
        self.postgres.stop()
        try:
            status, body = self.enter(self.servers[1], self.links[1], "b")
            self.assertEqual((status, body["error"]), (503, "unavailable"))
            self.assertEqual(self.servers[0].get_json("/api/v1/scores")[0], 503)
        finally:
            self.postgres.start()
        status, body = self.enter(self.servers[1], self.links[1], "b")
        self.assertEqual(status, 201, body)
        status, again = self.enter(self.servers[1], self.links[0], "c")
        self.assertEqual((status, again["id"]), (200, first["id"]))
        self.assertEqual(self.servers[0].get_json("/api/v1/scores")[1]["total"], 2)


if __name__ == "__main__":
    if not available():
        print("SKIPPED: PostgreSQL 15's initdb and pg_ctl are not in /usr/lib/postgresql/15/bin")
        sys.exit(77)
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
