// gapstride_packer SOURCE_DIR [--out DIR] [--remote DIR] [--key-file FILE]
//
// Packs the content sources described by SOURCE_DIR/packing.json (format in
// engine/bundle/BundlePacker.h) into the bundle folder: by default "ab_local"
// beside this program, which is where the game looks when both are built
// into one folder. --remote sets the folder for remote bundles (default: the
// output's sibling "ab_remote"). The scrambling key is the build's
// GAPSTRIDE_BUNDLE_KEY unless --key-file names a file whose first line is
// another 27-character key; the key is never printed.
#include <fstream>
#include <iostream>
#include <string>

#include "engine/bundle/BundlePacker.h"
#include "engine/bundle/BundlePaths.h"
#include "engine/bundle/BundleScramble.h"

namespace {

int Usage() {
  std::cerr << "usage: gapstride_packer SOURCE_DIR [--out DIR] [--remote DIR] [--key-file FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Gs::BundlePacker::Options options;
  options.outDir = Gs::BundlePaths::DefaultRoot();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--out" || arg == "--remote" || arg == "--key-file") {
      const char* v = value();
      if (!v) return Usage();
      if (arg == "--out") {
        options.outDir = v;
      } else if (arg == "--remote") {
        options.remoteDir = v;
      } else {
        std::ifstream in(v);
        std::string key;
        std::getline(in, key);
        if (!key.empty() && key.back() == '\r') key.pop_back();
        if (!in.good() && !in.eof()) {
          std::cerr << "gapstride_packer: cannot read the key file\n";
          return 1;
        }
        if (!Gs::BundleScramble::SetKey(key)) {
          std::cerr << "gapstride_packer: the key file must hold 27 printable ASCII characters\n";
          return 1;
        }
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (options.sourceDir.empty()) {
      options.sourceDir = arg;
    } else {
      return Usage();
    }
  }
  if (options.sourceDir.empty()) return Usage();
  Gs::BundlePacker::Result result = Gs::BundlePacker::Pack(options);
  if (!result.ok) {
    std::cerr << "gapstride_packer: " << result.error << "\n";
    return 1;
  }
  std::cout << "gapstride_packer: wrote " << result.written.size() << " files to " << options.outDir.string() << "\n";
  return 0;
}
