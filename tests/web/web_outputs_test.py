#!/usr/bin/env python3
"""The page, the JSON and the activity file of real runs, on bbsgen BBSs.

- The page opened in headless Chromium: its DOM holds every text of every place
  the JSON holds, place by place, with period tables; hostile texts (markup,
  ampersands, quotes, code page 437 bytes) show as text, never as markup.
- The page passes tidy; the JSON passes the schema in doc/, with and without
  periods; both end their lines with LF only.
- Forty nights under faketime, with a pack and two nights without a run: the
  chart's figures (JSON, the page's table and the bars' tooltips) are the sums
  of bbsgen's increments, night by night, and the pack night is marked.
- A run without the web options leaves a damaged activity file alone and
  writes the same bulletins as one with them.

Usage: web_outputs_test.py BUILD_DIR
"""
import datetime
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

BUILD = os.path.abspath(sys.argv[1])
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PODIUM = os.path.join(BUILD, "podium")
BBSGEN = os.path.join(BUILD, "tools", "bbsgen")
SCHEMA = os.path.join(SOURCE, "doc", "podium-tops.schema.json")

subprocess.run(["bash", os.path.join(SOURCE, "scripts", "apt-install.sh"),
                "--no-install-recommends", "chromium", "tidy", "python3-jsonschema"], check=True,
               stdout=subprocess.DEVNULL)
import jsonschema  # noqa: E402  (installed just above)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def run_podium(directory, date, *options, expect=0):
    # The library itself rather than the faketime command, whose semaphores
    # can clash with another faketime's on a shared machine.
    # A sanitizer build would refuse a library loaded before its runtime.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0"]))
    environment = dict(os.environ, LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME="@" + date + " 22:30:00",
                       FAKETIME_DONT_FAKE_MONOTONIC="1", ASAN_OPTIONS=asan)
    result = subprocess.run([PODIUM, *options], cwd=directory, env=environment,
                            stdin=subprocess.DEVNULL, capture_output=True)
    check(result.returncode == expect,
          f"podium {' '.join(options)} on {date} gave {result.returncode}, not {expect}: "
          f"{result.stderr.decode(errors='replace')}")
    return result


def bbsgen(*options):
    subprocess.run([BBSGEN, *options], check=True, stdout=subprocess.DEVNULL)


def advance(directory, date, seed):
    """One bbsgen day; returns what the charted counters grew by."""
    out = subprocess.run([BBSGEN, "--dir", directory, "--advance-day", date, "--seed", str(seed),
                          "--increments", "-"], check=True, capture_output=True, text=True).stdout
    grown = {"calls": 0, "messagesLeft": 0, "uploads": 0, "downloads": 0}
    for line in out.splitlines():
        words = line.split()
        if words[0] == "users":
            grown["calls"] += int(words[2])
            grown["uploads"] += int(words[3])
            grown["downloads"] += int(words[4])
        elif words[0] == "info":
            grown["messagesLeft"] += int(words[3])
    return grown


def chromium(*arguments):
    profile = tempfile.mkdtemp(prefix="chromium-", dir=SCRATCH)
    command = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    return subprocess.run(command + list(arguments), capture_output=True, timeout=180,
                          check=True).stdout.decode()


class Dom(html.parser.HTMLParser):
    """The tables of a page by id: rows of cell texts; and every tag seen."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables, self.tags = {}, []
        self.table = self.row = self.cell = None
        self.in_body = False

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        attrs = dict(attrs)
        if tag == "table":
            self.table = self.tables.setdefault(attrs.get("id", ""), [])
        elif tag == "tbody":
            self.in_body = True
        elif tag == "tr" and self.in_body:
            self.row = []
            self.table.append(self.row)
        elif tag == "td" and self.row is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.row.append(self.cell)
            self.cell = None
        elif tag == "tbody":
            self.in_body = False
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def dom_of(page):
    parser = Dom()
    parser.feed(chromium("--dump-dom", "file://" + page))
    return parser


def validate(document, what):
    schema = json.load(open(SCHEMA))
    validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())
    errors = [f"{e.message} at {list(e.path)}" for e in validator.iter_errors(document)]
    check(not errors, f"{what}: the JSON breaks the schema: {errors[:3]}")


def check_web_files(directory, what):
    page = os.path.join(directory, "web", "top.html")
    data = os.path.join(directory, "web", "top.json")
    for path in (page, data):
        check(b"\r" not in open(path, "rb").read(), f"{what}: {path} has a CR")
    tidy = subprocess.run(["tidy", "-q", "-e", page], capture_output=True, text=True)
    check(tidy.returncode == 0 and not tidy.stderr.strip(),
          f"{what}: tidy finds {tidy.returncode}: {tidy.stderr}")
    document = json.load(open(data, encoding="utf-8"))
    validate(document, what)
    return page, document


def places_match(dom, document, what):
    """Every place of the JSON is the same row of the same table in the DOM."""
    count = 0
    for section in document["sections"]:
        for table in section["tables"]:
            rows = dom.tables.get(section["period"] + "-" + table["statistic"])
            check(rows is not None, f"{what}: no table {section['period']}-{table['statistic']}")
            if rows is None:
                continue
            if not table["places"]:
                check(len(rows) == 1 and rows[0] == ["No places yet"], f"{what}: empty table")
            else:
                check(len(rows) == len(table["places"]),
                      f"{what}: {len(rows)} rows for {len(table['places'])} places")
            for row, place in zip(rows, table["places"]):
                cells = [str(place["place"]), place["name"], place["text"]]
                if "lastCall" in place:
                    call = place["lastCall"]
                    cells.append(call["datePrinted"] + " " + call["time"])
                check(row == cells, f"{what}: row {row} is not place {cells}")
                count += 1
    return count


SCRATCH = tempfile.mkdtemp(prefix="podium-web-")
try:
    # A BBS whose name and one user's name and date are hostile, with period
    # tables on a second night.
    tops = os.path.join(SCRATCH, "tops")
    bbsgen("--dir", tops, "--users", "120", "--bbs-name", "<i>R&D</i> \"O'Caf\x82\" &amp;")
    # bbsgen writes the name as the shell gives it; make byte 0x82 the CP437 é.
    dat = os.path.join(tops, "PCBOARD.DAT")
    lines = open(dat, "rb").read().replace("\xc2\x82".encode("latin-1"), b"\x82")
    open(dat, "wb").write(lines)
    os.mkdir(os.path.join(tops, "web"))
    web = ["--html", "web/top.html", "--json", "web/top.json"]
    periods = ["--week", "WEEK", "--month", "MONTH", "--year", "YEAR",
               "--last-week", "LASTWEEK", "--last-month", "LASTMONTH", "--last-year", "LASTYEAR"]
    # The Monday after the first run closes its week, its month and its year.
    run_podium(tops, "2026-12-28", *periods, *web)
    advance(tops, "2027-01-04", 6)
    run_podium(tops, "2027-01-04", *periods, *web)
    advance(tops, "2027-01-05", 7)
    hostile = b"<B>X&AMP;'\"\x8e\xc9</B>".ljust(25, b" ")
    with open(os.path.join(tops, "USERS"), "r+b") as users:
        users.seek(400 + 0)
        users.write(hostile)
        users.seek(400 + 87)
        users.write(b"9&'<\"0")
        users.seek(400 + 108)
        users.write(struct.pack("<H", 65000))
    run_podium(tops, "2027-01-05", *periods, *web)
    page, document = check_web_files(tops, "periods")
    sections = [s["period"] for s in document["sections"]]
    check(sections == ["all-time", "this-week", "this-month", "this-year", "last-week",
                       "last-month", "last-year"], f"the seven sections: {sections}")
    for section in document["sections"][4:]:
        check(all(table["places"] for table in section["tables"]),
              f"{section['period']}: a closed period's tables hold places")
    dom = dom_of(page)
    count = places_match(dom, document, "periods")
    print(f"{count} places of the JSON found in the DOM, row by row")
    check(count > 200, f"only {count} places")
    check(document["bbsName"] == "<i>R&D</i> \"O'Café\" &amp;", f"name {document['bbsName']!r}")
    check("i" not in dom.tags and "b" not in dom.tags, f"markup from a name: {set(dom.tags)}")
    calls = document["sections"][0]["tables"][6]["places"][0]
    check(calls["name"].startswith("<b>x&amp;'\"Ä╔</b>"), f"hostile user {calls['name']!r}")
    check(calls["lastCall"]["date"] is None and calls["lastCall"]["dateText"] == "9&'<\"0",
          f"hostile date {calls['lastCall']}")
    shutil.copy(page, os.path.join(SCRATCH, "periods.html"))

    # Without periods, in another directory; and without any web option a
    # damaged activity file is not read and the bulletins are those of a run
    # with them.
    plain = os.path.join(SCRATCH, "plain")
    bbsgen("--dir", plain, "--users", "60")
    shutil.copytree(plain, plain + "-bare")
    os.mkdir(os.path.join(plain, "web"))
    run_podium(plain, "2027-01-05", *web)
    page, document = check_web_files(plain, "no periods")
    check(len(document["sections"]) == 1, "one section without periods")
    check(places_match(dom_of(page), document, "no periods") > 0, "places without periods")
    bare = plain + "-bare"
    open(os.path.join(bare, "podium.act"), "wb").write(b"damaged")
    run_podium(bare, "2027-01-05")
    check(open(os.path.join(bare, "podium.act"), "rb").read() == b"damaged",
          "a run without web options touched the activity file")
    bulletins = ["PODIUM.BLT", "podium.0", "podium.1", "podium.2", "podium.3"]
    for n in bulletins:
        check(open(os.path.join(plain, n), "rb").read() == open(os.path.join(bare, n), "rb").read(),
              f"{n} differs with the web options")
    # A damaged activity file publishes nothing: 75, every file as it was.
    before = {n: open(os.path.join(bare, n), "rb").read() for n in os.listdir(bare)}
    result = run_podium(bare, "2027-01-06", "--json", "x.json", expect=75)
    check(b"podium.act: not a Podium activity file" in result.stderr, f"{result.stderr!r}")
    after = {n: open(os.path.join(bare, n), "rb").read() for n in os.listdir(bare)}
    check(before == after, "a damaged activity file left files changed")
    result = run_podium(bare, "2027-01-06", "--check", "--html", "x.html", expect=75)
    check(b'Activity (--activity): "podium.act": 75 Path/File Access Error: podium.act: not a '
          b"Podium activity file" in result.stdout, f"the check says {result.stdout!r}")
    check(before == {n: open(os.path.join(bare, n), "rb").read() for n in os.listdir(bare)},
          "the check wrote a file")
    # The web files are outputs like the bulletins: never an input, never
    # another output.
    for options in (["--html", "podium.cfg"], ["--json", "USERS.INF"], ["--activity", "USERS"],
                    ["--html", "a", "--json", "a"], ["--json", "podium.0"],
                    ["--html", "podium.hist", "--week", "W"], ["--json", "act", "--activity", "act"]):
        result = run_podium(bare, "2027-01-06", *options, expect=75)
        check(b"is the same file as" in result.stderr, f"{options}: {result.stderr!r}")
    check(before == {n: open(os.path.join(bare, n), "rb").read() for n in os.listdir(bare)},
          "a refused output left files changed")

    # Forty nights: two without a run, one after a pack.
    nights = os.path.join(SCRATCH, "nights")
    bbsgen("--dir", nights, "--users", "300")
    os.mkdir(os.path.join(nights, "web"))
    start = datetime.date(2027, 2, 1)
    run_podium(nights, start.isoformat(), *web)
    expected = {}  # date -> (days, growth)
    pending, days = None, 0
    skipped, pack = {12, 25}, 18
    for n in range(1, 41):
        date = (start + datetime.timedelta(days=n)).isoformat()
        if n == pack:
            info = os.path.join(nights, "USERS.INF")
            length = struct.unpack("<i", open(info, "rb").read()[12:16])[0]
            for path, size in ((os.path.join(nights, "USERS"), 400), (info, length)):
                os.truncate(path, os.path.getsize(path) - 3 * size)
        grown = advance(nights, date, n)
        pending = grown if pending is None else {k: pending[k] + grown[k] for k in grown}
        days += 1
        if n in skipped:
            continue
        run_podium(nights, date, *web)
        expected[date] = (days, pending, n == pack)
        pending, days = None, 0
    page, document = check_web_files(nights, "forty nights")
    growth = {g["date"]: g for g in document["activity"]["growth"]}
    check(sorted(growth) == sorted(expected), f"nights {sorted(growth)} not {sorted(expected)}")
    dom = dom_of(page)
    rows = {}
    for table in dom.tables.values():
        for row in table:
            if row and re.fullmatch(r"\d{4}-\d\d-\d\d", row[0]):
                rows[row[0]] = row
    svg = open(page, encoding="utf-8").read()
    keys = ["calls", "messagesLeft", "uploads", "downloads"]
    names = ["Calls", "Messages left", "Uploads", "Downloads"]
    for date, (span, grown, packed) in expected.items():
        g = growth.get(date, {})
        check(g.get("days") == span, f"{date}: {g.get('days')} days, not {span}")
        for key, name, column in zip(keys, names, range(2, 6)):
            if packed:
                check(g.get(key) is None, f"{date}: the pack night's {key} is {g.get(key)}")
                check(rows.get(date, [None] * 6)[column] == "went down",
                      f"{date}: the pack night's {key} is not marked")
                check(f"<title>{date}: {name} went down" in svg, f"{date}: no mark in the chart")
                continue
            check(g.get(key) == grown[key], f"{date}: {key} {g.get(key)}, bbsgen {grown[key]}")
            check(rows.get(date, [None] * 6)[column] == str(grown[key]),
                  f"{date}: the page's {key} {rows.get(date)}")
            over = f" over {span} days" if span > 1 else ""
            check(f"<title>{date}: {name} {grown[key]}{over}</title>" in svg,
                  f"{date}: no bar of {name} {grown[key]}{over}")
    check(svg.count('class="bar gap"') == 4 * len(skipped), "the gaps are drawn hatched")
    acts = open(os.path.join(nights, "podium.act"), "rb").read().split(b"\n")
    check(acts[0] == b"PodiumActivity 1" and len(acts) == 1 + 1 + 40 - len(skipped) + 1,
          f"the activity file has {len(acts)} lines")
    chromium("--screenshot=" + os.path.join(SCRATCH, "nights.png"), "--window-size=1100,5200",
             "file://" + page)
    keep = os.environ.get("PODIUM_WEB_KEEP")
    if keep:
        for name in ("nights.png", "periods.html"):
            shutil.copy(os.path.join(SCRATCH, name), keep)
        shutil.copy(page, os.path.join(keep, "nights.html"))
finally:
    shutil.rmtree(SCRATCH, ignore_errors=True)

if failures:
    print(f"{len(failures)} failures", file=sys.stderr)
    sys.exit(1)
print("web outputs: all checks passed")
