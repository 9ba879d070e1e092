"""The README and the pages in docs/, as a reader follows them: every link
between them and every picture they show leads to a file that is there,
every link to a heading (#...) to a heading that is there, every page is
reached from the README, and every picture of the program shows its window
after a draw (by OCR: "Wylosowano:", its heading then).
Usage: check_docs.py SOURCE_DIR"""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(sys.argv[1]).resolve()
failures = 0


def check(what, passed):
    global failures
    print(("ok: " if passed else "FAIL: ") + what)
    failures += not passed


def slug(heading):
    """A heading's anchor, as GitHub makes it."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(page):
    return {slug(m.group(1)) for m in re.finditer(r"^#+ (.+)$", page.read_text(), re.M)}


pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
reached = {root / "README.md"}
pictures = set()
for page in pages:
    text = re.sub(r"```.*?```", "", page.read_text(), flags=re.S)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        file = (page.parent / path).resolve() if path else page
        where = f"{page.relative_to(root)}: {target}"
        if not file.exists():
            check(f"{where} leads to a file", False)
            continue
        if anchor:
            check(f"{where} leads to a heading", anchor in anchors(file))
        if file.suffix == ".md":
            reached.add(file)
        if file.suffix == ".png":
            pictures.add(file)
check("every link and picture leads somewhere", failures == 0)
for page in pages:
    check(f"{page.relative_to(root)} is linked from the README", page in reached)
for picture in sorted(pictures):
    ocr = subprocess.run(f"convert '{picture}' -colorspace Gray -resize 300% png:- | tesseract - - 2>/dev/null",
                         shell=True, capture_output=True, text=True).stdout
    check(f"{picture.relative_to(root)} shows the window after a draw", "Wylosowano:" in ocr)
print("all checks passed" if failures == 0 else f"{failures} check(s) failed")
sys.exit(1 if failures else 0)
