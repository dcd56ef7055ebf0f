// Asyncify suspends the program at each call until the browser has
// answered; page/store.js makes sure every answer comes.
#include "hosts/web/web_store.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, snaphit_store_open, (const char* dirPtr), {
  return Asyncify.handleSleep(function(wakeUp) {
    var dir = UTF8ToString(dirPtr);
    var st = Module.snaphitStore = {dir: dir, versions: {}, kept: false};
    var notice = Module.snaphitNotice || function() {};
    var woke = false;
    var wake = function(v) { if (!woke) { woke = true; wakeUp(v); } };
    try { FS.mkdir(dir); } catch (e) {}
    var notKept = function(err) {
      if (err) console.warn('snaphit: storage: ' + (err.message || err));
      notice('no-storage');
      wake(0);
    };
    if (!window.SnaphitStore) { notKept(); return; }
    window.SnaphitStore.open().then(function(opened) {
      try {
        opened.files.forEach(function(f) {
          FS.writeFile(dir + '/' + f.name, f.bytes);
          st.versions[f.name] = f.version;
        });
        opened.aside.forEach(function(a) { notice('set-aside', a.name + ' (' + a.why + ')'); });
        st.kept = true;
        wake(1);
      } catch (e) {
        notKept(e);
      }
    }, notKept);
  });
});

EM_JS(int, snaphit_store_save, (const char* dirPtr, const char* namePtr, int starting), {
  return Asyncify.handleSleep(function(wakeUp) {
    var st = Module.snaphitStore;
    var name = UTF8ToString(namePtr);
    var notice = Module.snaphitNotice || function() {};
    var woke = false;
    var wake = function(v) { if (!woke) { woke = true; wakeUp(v); } };
    if (!st || !st.kept) { wake(0); return; }
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(dirPtr) + '/' + name); } catch (e) { wake(0); return; }
    var base = st.versions[name] || 0;
    var unnotice = Module.snaphitUnnotice || function() {};
    // Stored: the next save goes over this version, and an earlier failure
    // is no longer so.
    var stored = function(version) {
      st.versions[name] = version;
      unnotice('store-failed');
    };
    window.SnaphitStore.put(name, bytes, base).then(function(version) {
      stored(version);
      wake(1);
    }, function(err) {
      if (err && err.settled) {
        // No answer in time: said as a failure now, and taken as what it
        // was when the answer comes (a stored file would otherwise refuse
        // every later save as changed by another page).
        err.settled.then(stored, function(late) {
          if (late && late.conflict) notice('store-conflict', name);
        });
      }
      if (err && err.conflict) {
        notice('store-conflict', name);
      } else {
        console.warn('snaphit: storage: ' + (err && err.message || err));
        // At the start nothing of the player's is lost yet: the page plays
        // on as one whose browser keeps no files.
        if (starting) st.kept = false;
        notice(starting ? 'no-storage' : 'store-failed');
      }
      wake(0);
    });
  });
});

EM_JS(void, snaphit_store_set_aside, (const char* dirPtr, const char* namePtr, const char* whyPtr), {
  Asyncify.handleSleep(function(wakeUp) {
    var st = Module.snaphitStore || {versions: {}};
    var name = UTF8ToString(namePtr), why = UTF8ToString(whyPtr);
    try { FS.unlink(UTF8ToString(dirPtr) + '/' + name); } catch (e) {}
    delete st.versions[name];
    if (Module.snaphitNotice) Module.snaphitNotice('set-aside', name + ' (' + why + ')');
    if (!st.kept) { wakeUp(); return; }
    window.SnaphitStore.setAside(name, why).then(function() { wakeUp(); }, function(err) {
      console.warn('snaphit: storage: ' + (err && err.message || err));
      wakeUp();
    });
  });
});

EM_JS(void, snaphit_store_ready, (const char* dirPtr, const char* packedPtr), {
  if (Module.snaphitFilesReady) Module.snaphitFilesReady(UTF8ToString(dirPtr), UTF8ToString(packedPtr));
});
// clang-format on

namespace webstore {

bool open(const char* dir) { return snaphit_store_open(dir) != 0; }
bool save(const char* dir, const char* name, bool starting) {
  return snaphit_store_save(dir, name, starting ? 1 : 0) != 0;
}
void setAside(const char* dir, const char* name, const char* why) { snaphit_store_set_aside(dir, name, why); }
void ready(const char* dir, const char* packed) { snaphit_store_ready(dir, packed); }

}  // namespace webstore
