#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# pigmento-code's CSS colours against an independent reading: tinycss2 (Debian's
# python3-tinycss2) tokenises and parses each style sheet, the colours of its declaration values
# are read here by CSS Color 4, and every literal `pigmento-code list css css` prints is matched
# with them by line, column and text. Prints per file and in all: listed, missed, misread, and
# listed where the reference has none (in a comment, a string, url() or a selector).
#   bench/css-literals.py PIGMENTO_CODE FILE_OR_FOLDER...
#   bench/css-literals.py --listing FILE   (the reference as `list css css` would print it)
import colorsys, math, os, re, subprocess, sys

import tinycss2
from tinycss2 import ast

NAMED = {}
for line in open(os.path.join(os.path.dirname(__file__), "..", "codes", "CssColor.cpp"), encoding="utf-8"):
    for name, rgb in re.findall(r'\{"([a-z]+)", 0x([0-9A-F]{6})\}', line):
        NAMED[name] = rgb.lower()
NAMED["transparent"] = "000000"

NAME_PROPERTIES = set("""font font-family font-palette font-feature-settings src grid grid-area grid-template
grid-template-areas grid-row grid-row-start grid-row-end grid-column grid-column-start grid-column-end animation
animation-name animation-timeline transition transition-property will-change counter-reset counter-increment
counter-set list-style list-style-type container container-name view-transition-name anchor-name position-anchor
page quotes content speak-as system symbols timeline-scope scroll-timeline scroll-timeline-name view-timeline
view-timeline-name""".split())
NAME_FUNCTIONS = {"local", "format", "tech", "counter", "counters", "attr", "symbols", "env", "url", "src"}
RULE_LISTS = {"media", "supports", "document", "-moz-document", "layer", "container", "scope", "starting-style",
              "keyframes", "-webkit-keyframes", "-moz-keyframes", "-o-keyframes"}


def clamp(x):
    return max(0.0, min(255.0, x))


def number(tok, scale):
    if tok.type == "percentage":
        return tok.value * scale / 100
    if tok.type == "number":
        return tok.value
    raise ValueError


def hue(tok):
    if tok.type == "number":
        return tok.value
    if tok.type == "dimension":
        unit = tok.unit.lower()
        factor = {"deg": 1, "grad": 0.9, "rad": 180 / math.pi, "turn": 360}[unit]
        return tok.value * factor
    raise ValueError


def read_function(fn):
    """CSS Color 4's rgb() and hsl(), legacy and modern syntax; '#rrggbb' or None."""
    args = [t for t in fn.arguments if t.type not in ("whitespace", "comment")]
    if any(t.type == "function" for t in args):
        return "unread"
    values = [t for t in args if not (t.type == "literal" and t.value in (",", "/"))]
    if len(values) not in (3, 4):
        return None
    name = fn.lower_name
    try:
        if name in ("rgb", "rgba"):
            kinds = {t.type for t in values[:3]}
            if len(kinds) != 1:
                return None
            r, g, b = (clamp(number(t, 255)) for t in values[:3])
        else:
            h = hue(values[0]) % 360
            s, l = (max(0.0, min(100.0, number(t, 100))) / 100 for t in values[1:3])
            if values[1].type != "percentage" or values[2].type != "percentage":
                return None
            rr, gg, bb = colorsys.hls_to_rgb(h / 360, l, s)
            r, g, b = rr * 255, gg * 255, bb * 255
    except (ValueError, KeyError, AttributeError):
        return None
    return "#" + "".join("%02x" % int(math.floor(v + 0.5)) for v in (r, g, b))


def hex_color(name):
    n = name.lower()
    if len(n) in (3, 4):
        n = "".join(c * 2 for c in n[:3])
    return "#" + n[:6]


class Reference:
    def __init__(self, text):
        self.lines = text.split("\n")
        self.found = {}

    def where(self, tok):
        prefix = self.lines[tok.source_line - 1][: tok.source_column - 1]
        return tok.source_line, len(prefix.encode("utf-8", "surrogateescape")) + 1

    def value(self, tokens, names_count, quiet=False):
        for tok in tokens:
            if tok.type == "hash" and not quiet and re.fullmatch(r"[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8}", tok.value):
                self.found[self.where(tok)] = ("#" + tok.value, hex_color(tok.value))
            elif tok.type == "ident" and not quiet and names_count and tok.lower_value in NAMED:
                self.found[self.where(tok)] = (tok.value, "#" + NAMED[tok.lower_value])
            elif tok.type == "function":
                if not quiet and tok.lower_name in ("rgb", "rgba", "hsl", "hsla"):
                    self.found[self.where(tok)] = (tok.serialize(), read_function(tok))
                else:
                    self.value(tok.arguments, names_count, quiet or tok.lower_name in NAME_FUNCTIONS)
            elif tok.type == "() block":
                self.value(tok.content, names_count, quiet)
            elif tok.type == "[] block":
                self.value(tok.content, names_count, True)

    def declarations(self, content):
        for item in tinycss2.parse_declaration_list(content, skip_comments=True, skip_whitespace=True):
            if item.type == "declaration":
                prop = re.sub(r"^-(webkit|moz|ms|o)-", "", item.lower_name)
                self.value(item.value, prop not in NAME_PROPERTIES)

    def rules(self, rules):
        for rule in rules:
            if rule.type == "qualified-rule":
                self.declarations(rule.content)
            elif rule.type == "at-rule" and rule.content is not None:
                if rule.lower_at_keyword in RULE_LISTS:
                    self.rules(tinycss2.parse_rule_list(rule.content, skip_comments=True, skip_whitespace=True))
                else:
                    self.declarations(rule.content)


def ours(program, path):
    res = subprocess.run([program, "list", "css", "css", path], capture_output=True)
    listed = {}
    for line in res.stdout.decode("utf-8", "surrogateescape").splitlines():
        where, literal, written = line.split("\t")
        l, c = where.split(":")
        listed[(int(l), int(c))] = (literal.replace("\\x0a", "\n"), written or "unread")
    return listed, res.returncode


def listing(path):
    text = open(path, encoding="utf-8", errors="surrogateescape").read()
    ref = Reference(text)
    ref.rules(tinycss2.parse_stylesheet(text, skip_comments=True, skip_whitespace=True))
    for (line, col), (literal, written) in sorted(ref.found.items()):
        literal = "".join("\\x%02x" % ord(c) if ord(c) < 0x20 and c != "\t" else c for c in literal)
        print(f"{line}:{col}\t{literal}\t{'' if written == 'unread' else written}")


def main():
    if sys.argv[1] == "--listing":
        return listing(sys.argv[2])
    program = sys.argv[1]
    files = []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            for root, _, names in os.walk(arg):
                files += [os.path.join(root, n) for n in sorted(names) if n.endswith(".css") and not n.endswith(".min.css")]
        else:
            files.append(arg)
    totals = dict(reference=0, listed=0, missed=0, misread=0, extra=0, failed_exit=0)
    for path in files:
        text = open(path, encoding="utf-8", errors="surrogateescape").read()
        ref = Reference(text)
        ref.rules(tinycss2.parse_stylesheet(text, skip_comments=True, skip_whitespace=True))
        listed, status = ours(program, path)
        missed = [w for w in ref.found if w not in listed]
        extra = [w for w in listed if w not in ref.found]
        misread = [w for w in listed if w in ref.found and ref.found[w][1] not in (None, listed[w][1])]
        totals["reference"] += len(ref.found)
        totals["listed"] += len(listed)
        totals["missed"] += len(missed)
        totals["extra"] += len(extra)
        totals["misread"] += len(misread)
        totals["failed_exit"] += status != 0
        if missed or extra or misread or "-v" in os.environ.get("CSS_LITERALS", ""):
            print(f"{path}: {len(ref.found)} in the reference, {len(listed)} listed, {len(missed)} missed, "
                  f"{len(misread)} misread, {len(extra)} listed where it has none, exit {status}")
            for w in missed[:3]:
                print(f"  missed {w[0]}:{w[1]} {ref.found[w][0]!r}")
            for w in extra[:3]:
                print(f"  not in the reference {w[0]}:{w[1]} {listed[w][0]!r}")
            for w in misread[:3]:
                print(f"  misread {w[0]}:{w[1]} {listed[w][0]!r}: {listed[w][1]} where CSS reads {ref.found[w][1]}")
    print(f"{len(files)} style sheets: {totals['reference']} colours in the reference, {totals['listed']} listed, "
          f"{totals['missed']} missed, {totals['misread']} misread, {totals['extra']} listed where the reference has none; "
          f"{totals['failed_exit']} files exit non-zero")


if __name__ == "__main__":
    main()
