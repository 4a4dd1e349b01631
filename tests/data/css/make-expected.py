#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Makes the expected readings of CSS colours from a browser engine, once, for the converter's
# tests: each case (one a line of cases.txt), and each colour literal of a stylesheet, is set
# as an element's colour in headless Chromium and read back from its computed style. Needs
# Debian's chromium and python3-tinycss2; the tests need only what this writes.
#   tests/data/css/make-expected.py tests/data/css
import importlib.util, json, os, re, subprocess, sys, tempfile

here = sys.argv[1]
# The literals of the sheet are those an independent CSS parser (tinycss2, Debian's
# python3-tinycss2) finds in its declaration values: bench/css-literals.py's reading.
spec = importlib.util.spec_from_file_location("css_literals", os.path.join(here, "..", "..", "..", "bench", "css-literals.py"))
css_literals = importlib.util.module_from_spec(spec)
spec.loader.exec_module(css_literals)

cases = [l.rstrip("\n") for l in open(os.path.join(here, "cases.txt"), encoding="utf-8")]
sheet = open(os.path.join(here, "rustdoc.css"), encoding="utf-8").read()
reference = css_literals.Reference(sheet)
reference.rules(css_literals.tinycss2.parse_stylesheet(sheet, skip_comments=True, skip_whitespace=True))
found = [(line, col, text) for (line, col), (text, _) in sorted(reference.found.items())]

texts = cases + [t for _, _, t in found]
page = """<!DOCTYPE html><body><div id=e></div><pre id=out></pre><script>
const texts = %s, e = document.getElementById('e'), out = [];
for (const t of texts) {
  e.style.color = ''; e.style.color = t;
  out.push(e.style.color === '' ? null : getComputedStyle(e).color);
}
document.getElementById('out').textContent = JSON.stringify(out);
</script>""" % json.dumps(texts)
with tempfile.NamedTemporaryFile("w", suffix=".html", delete=False) as f:
    f.write(page)
dom = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--dump-dom", "file://" + f.name],
                     capture_output=True, text=True, check=True).stdout
os.unlink(f.name)
values = json.loads(re.search(r'<pre id="out">(.*?)</pre>', dom, re.S).group(1).replace("&quot;", '"'))

def reading(v):
    # "rgb(r, g, b)" or "rgba(r, g, b, a)", channels possibly fractional: rounded half up.
    if v is None:
        return "invalid"
    if not v.startswith("rgb"):
        return "other " + v  # a colour space of its own, which the converter does not read
    nums = [float(x) for x in re.findall(r"[-+0-9.e]+", v)]
    r, g, b = (int(min(255, max(0, x)) + 0.5) for x in nums[:3])
    alpha = nums[3] if len(nums) > 3 else 1.0
    return "#%02x%02x%02x %g" % (r, g, b, alpha)

with open(os.path.join(here, "cases.expected"), "w") as out:
    out.write("# case<TAB>#rrggbb alpha, or invalid; from %s\n" % subprocess.run(
        ["chromium", "--version"], capture_output=True, text=True).stdout.strip())
    for t, v in zip(cases, values):
        out.write("%s\t%s\n" % (t, reading(v)))
with open(os.path.join(here, "rustdoc.css.expected"), "w") as out:
    for (line, col, t), v in zip(found, values[len(cases):]):
        out.write("%d:%d\t%s\t%s\n" % (line, col, t, reading(v)))
