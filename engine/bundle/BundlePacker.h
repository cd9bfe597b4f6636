// BundlePacker: turns a folder of content sources into the bundle folder the
// game loads ("ab_local"). The packer tool (content/packer) is a thin main
// over this; tests call it to build fixtures.
//
// Input: a source folder holding "packing.json":
//   {
//     "bundles": [
//       {"name": "uitemplate/uitemplate.ab",             // group/cell.ab
//        "dependencies": ["spriteatlas/spriteatlas.ab"], // direct ones, optional
//        "remote": false,                                // optional, see below
//        "assets": [
//          {"name": "HomeView", "type": "uitemplate", "file": "ui/HomeView.json"},
//          {"type": "spriteatlas", "file": "atlas/GameMainAtlas.atlas.json"},
//          {"name": "figure", "type": "figure", "file": "fig/hero.json", "files": ["fig/hero.png"]}
//        ]}
//     ],
//     "addressables": [                                  // optional
//       {"address": "loc/fr/ui", "bundle": "loc/loc.ab", "asset": "ui", "labels": ["loc"]}
//     ]
//   }
// File paths are relative to the source folder and stay inside it. An asset's
// name defaults to its file name up to the first "."; its type tag is free
// ("text", "csv", "json", "xml", "uitemplate", "spriteatlas", "audioclip",
// "figure", "font", "localization", ...): the game's decoders give it meaning.
// "files" lists companion files stored with the asset.
//
// Sprite atlases ("spriteatlas"): the file is "<Atlas>.atlas.json",
//   {"name", "pages": [{"file", "width", "height",
//     "sprites": [{"name", "x", "y", "w", "h", "pivotX", "pivotY", "border": [l, b, r, t]}]}]}
// with x, y, w, h in pixels from the page's top-left corner, y down. The
// packer checks it, stores every page image as a companion under its path
// relative to the source folder, and rewrites each page's "file" to that
// stored name, so a decoder finds a page with AssetData::Companion(page.file).
//
// Output, in the output folder: every local bundle at its name, its first 50
// bytes scrambled with the bundle key; the manifest bundle "ab_local"
// (unscrambled) listing every local bundle with its direct dependencies; and,
// when there are addressables or remote bundles, the addressable catalog
// "catalog.json". Bundles marked "remote" go to the remote folder instead
// (the content server's files) and are listed only in the catalog. Files
// from an earlier run are overwritten, never deleted.
//
// Errors (a missing file, a bad description, an unknown dependency, a
// dependency cycle, a name that leaves its folder) stop the run before
// anything is written. Any thread; one run per output folder at a time.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Gs {

class BundlePacker {
 public:
  struct Options {
    std::filesystem::path sourceDir;  // holds packing.json
    std::filesystem::path outDir;     // the "ab_local" folder to write
    std::filesystem::path remoteDir;  // remote bundles; default: outDir's sibling "ab_remote"
  };
  struct Result {
    bool ok = false;
    std::string error;
    std::vector<std::filesystem::path> written;  // every file written, in order
  };

  static constexpr const char* kPackingList = "packing.json";
  static constexpr const char* kCatalogFile = "catalog.json";

  static Result Pack(const Options& options);

  // The hash the catalog records for a bundle file's bytes (FNV-1a 64, hex).
  static std::string ContentHash(const std::vector<unsigned char>& bytes);
};

}  // namespace Gs
