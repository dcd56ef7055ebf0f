// The page and its game in one file (publish-page.html, filled by
// `snaphit-make publish` or the studio): the game's code, the overlay and
// the game files travel inside the page, as script elements of the type
// text/x-snaphit-file (base64, gzipped where marked), and are handed to the
// game from there; nothing is fetched.
//
// Such pages opened from files share one origin, so each keeps its stored
// files under a name of its own, taken from the game files it carries: two
// friends' games that are both called family.snp never meet, and a page
// opened again finds its own scores.
(function () {
  'use strict';
  var code = {}, files = [];

  function bytesOf(text) {
    var s = atob(text.trim()), a = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) a[i] = s.charCodeAt(i);
    return a;
  }

  function unpack(el) {
    var bytes = bytesOf(el.textContent);
    if (!el.hasAttribute('data-gzip')) return Promise.resolve(bytes);
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')))
      .arrayBuffer().then(function (b) { return new Uint8Array(b); });
  }

  // FNV-1a over the names and bytes of the game files.
  var hash = 0x811c9dc5;
  function mix(bytes) {
    for (var i = 0; i < bytes.length; i++) hash = Math.imul(hash ^ bytes[i], 0x01000193) >>> 0;
  }

  var elements = document.querySelectorAll('script[type="text/x-snaphit-file"]');
  Array.prototype.forEach.call(elements, function (el) {
    var name = el.getAttribute('data-file');
    if (el.hasAttribute('data-code')) {
      code[el.getAttribute('data-code')] = el;
    } else if (name) {
      files.push({ name: name, el: el });
      if (name !== 'snaphit.ovl') {
        mix(new TextEncoder().encode(name + '\0'));
        mix(bytesOf(el.textContent));
      }
    }
  });
  var own = 'snaphit-files-' + ('0000000' + hash.toString(16)).slice(-8);

  window.SnaphitOnePage = {
    // The name of this page's storage (and of its one-tab-at-a-time lock).
    store: own,
    // Loads the game: its code from the page, the carried files into the
    // folder the page's packed files come from.
    load: function () {
      var M = window.Module;
      if (typeof DecompressionStream !== 'function') {
        M.snaphitNotice('failed');
        console.warn('snaphit: this browser cannot unpack the game (no DecompressionStream)');
        return;
      }
      Promise.all([unpack(code['snaphit.js']), unpack(code['snaphit.wasm'])].concat(
        files.map(function (f) { return unpack(f.el); }))).then(function (parts) {
        var unpacked = parts.slice(2);
        M.wasmBinary = parts[1];
        M.preRun = [function () {
          window.FS.mkdir('/demo');
          files.forEach(function (f, i) { window.FS.writeFile('/demo/' + f.name, unpacked[i]); });
        }];
        var s = document.createElement('script');
        s.textContent = new TextDecoder().decode(parts[0]);
        document.body.appendChild(s);
      }).catch(function (err) {
        console.warn('snaphit: ' + (err && err.message || err));
        M.snaphitNotice('failed');
      });
    }
  };
})();
