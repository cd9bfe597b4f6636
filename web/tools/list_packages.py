#!/usr/bin/env python3
"""Copies a desktop build's content (ab_local/, scenes/) into the web site
folder and writes packages.json beside it: every file the page fetches, with
its size and CRC-32, so the page can show progress and refuse a damaged
download before the game reads it.

usage: list_packages.py CONTENT_BUILD_DIR SITE_DIR
"""
import json
import os
import shutil
import sys
import zlib

FOLDERS = ("ab_local", "scenes")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    content, site = sys.argv[1], sys.argv[2]
    files = []
    for folder in FOLDERS:
        source = os.path.join(content, folder)
        if not os.path.isdir(source):
            sys.exit(f"list_packages.py: {source} is missing: build the desktop content first "
                     "(cmake --build build --target content_pack content_scenes)")
        target = os.path.join(site, folder)
        shutil.rmtree(target, ignore_errors=True)
        for root, _, names in os.walk(source):
            for name in sorted(names):
                if name.startswith("."):
                    continue  # build stamps
                path = os.path.join(root, name)
                rel = os.path.relpath(path, content).replace(os.sep, "/")
                with open(path, "rb") as f:
                    data = f.read()
                os.makedirs(os.path.dirname(os.path.join(site, rel)), exist_ok=True)
                shutil.copyfile(path, os.path.join(site, rel))
                files.append({"path": rel, "size": len(data), "crc32": zlib.crc32(data)})
    files.sort(key=lambda f: f["path"])
    with open(os.path.join(site, "packages.json"), "w") as out:
        json.dump({"files": files}, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
