// StoredFiles: keeping files the game has written once the process is gone.
//
// On the desktop a committed write is on disk already, and Committed does
// nothing. In a browser the data folder lives in memory, mirrored into the
// page's IndexedDB; Committed asks the page to copy it there now, so a tab
// closed right after a write loses nothing. Copies run one at a time in the
// background, and writes made while one runs are taken by the next.
//
// Threading: main thread.
#pragma once

namespace Gs::StoredFiles {

// A write to a stored file was committed.
void Committed();

}  // namespace Gs::StoredFiles
