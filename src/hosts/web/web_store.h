// The page's storage of the data files (the JavaScript of page/store.js):
// the game runs on copies in memory, in one folder, and every write the game
// makes is stored before it goes on.
#pragma once

namespace webstore {

// Fills `dir` with the stored files. False when the browser keeps nothing
// for the page (the page has said so): the files then last as long as it.
bool open(const char* dir);
// Stores the file `name` of `dir` over the copy that was read. False when it
// was not stored (the page has said why): never over a copy another page
// stored since. A failure while `starting` (the packed files going in)
// leaves the page keeping nothing, as if the browser kept no files.
bool save(const char* dir, const char* name, bool starting = false);
// A stored file the game would refuse: out of `dir` and of play, its bytes
// kept aside; the page names it with `why`.
void setAside(const char* dir, const char* name, const char* why);
// The files are in place: the page may list them.
void ready(const char* dir, const char* packed);

}  // namespace webstore
