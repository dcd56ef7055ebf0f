// The studio: photographs in, a game file out, played on the spot.
//
// - The work is one project (screens with a fitted picture, regions drawn
//   as shapes, a clue per region on four levels, the levels' texts), kept in
//   the browser's storage after every change.
// - Everything the game file depends on is decided by the authoring tool's
//   own code in snaphit-studio.wasm: the fitted picture, the region map the
//   shapes paint, the region view, the checks of every text, the build, the
//   check and the play-test. This file only draws the handles and keeps the
//   project.
// - "Download project" gives the manifest and the pictures the build read,
//   so snaphit-make builds the same bytes from them.
(function () {
  'use strict';

  var kW = 200, kH = 150, kScale = 4;
  var kMaxRegions = 72;        // a clue can name regions 0..71 only
  var kPhotoSide = 4096;       // larger photographs are decoded smaller
  // The widths of the boxes the game draws each text in: the text box under
  // the picture, the information page's lines.
  var kBoxColumns = 25, kInfoColumns = 35, kCodeLimit = 5, kTitleLimit = 18, kInfoLines = 16;
  var kGameName = 'game.json', kStudioName = 'studio.json';

  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('view'), ctx = canvas.getContext('2d');
  var M = null;                   // the wasm module
  var project = null;
  var current = -1;               // screen index
  var selected = -1;              // region index
  var tool = 'select';
  var photos = {};                // photo id -> {w, h, rgba, k, bitmap}
  var shown = null;               // the last region view: {cells, pixels, centres}
  var drag = null;                // what the pointer is doing
  var pendingPolygon = null;      // corners of a polygon being drawn
  var hover = null;               // the pointer's place, for the polygon's next edge
  var chosenCorner = null;        // {shape, index}: the polygon corner last taken by its handle
  var problems = {};              // screen index -> {region index: text}, from Check
  var overlayBytes = null;

  // --- the wasm calls -------------------------------------------------------

  function withBytes(bytes, f) {
    var p = M._malloc(Math.max(1, bytes.length));
    M.HEAPU8.set(bytes, p);
    try { return f(p); } finally { M._free(p); }
  }
  function withString(s, f) {
    var n = M.lengthBytesUTF8(s) + 1, p = M._malloc(n);
    M.stringToUTF8(s, p, n);
    try { return f(p); } finally { M._free(p); }
  }
  function outBytes() {
    var p = M._studio_out(), n = M._studio_out_size();
    return M.HEAPU8.slice(p, p + n);
  }
  function outJson() { return JSON.parse(M.UTF8ToString(M._studio_text())); }
  function judge(text, limit, box) {
    return withString(text, function (p) { return M.UTF8ToString(M._studio_judge_text(p, limit, box ? 1 : 0)); });
  }
  function regionColour(r) {
    var c = M._studio_region_colour(r);
    return 'rgb(' + (c >> 16) + ',' + ((c >> 8) & 255) + ',' + (c & 255) + ')';
  }
  function handIn(name, rgba, w, h) {
    withString(name, function (n) { withBytes(rgba, function (p) { M._studio_add_picture(n, p, w, h); }); });
  }

  // --- the project ----------------------------------------------------------

  function blankLevels() {
    return [0, 1, 2, 3].map(function () { return { intro: ['', '', '', ''], closing: ['', '', '', ''] }; });
  }
  function blankClue() { return [0, 1, 2, 3].map(function () { return ['', '', '']; }); }
  function blankProject() { return { version: 1, code: '', title: '', info: [], screens: [], nextId: 1 }; }
  function screen() { return project.screens[current] || null; }
  function newId(prefix) { return prefix + (project.nextId++); }
  // A photograph's key in the storage: unique across tabs, which keep
  // their own counters.
  function photoId() {
    return 'photo-' + (crypto.randomUUID ? crypto.randomUUID() : Date.now().toString(36) + Math.random().toString(36).slice(2));
  }

  function hasText(lines) { return lines.some(function (l) { return l !== ''; }); }
  function clueAsked(region) { return region.clue.some(hasText); }
  // A region found with another region's clue (both eyes, say): the one
  // whose clue it shares, when that region is there and asks its own.
  function partnerOf(sc, region) {
    if (!region.with) return null;
    var to = sc.regions.find(function (r) { return r.id === region.with; });
    return to && to !== region && !to.with ? to : null;
  }
  // The other clues a region counts for too (an eye in "both eyes" and in
  // "the left eye": a clue's mask may name any region): regions asking
  // clues of their own.
  function alsoFor(sc, region) {
    var partner = partnerOf(sc, region);
    return sc.regions.filter(function (to) {
      return (region.also || []).indexOf(to.id) >= 0 && to !== region && to !== partner && !partnerOf(sc, to);
    });
  }
  function covered(sc, region) {
    return clueAsked(region) || (partnerOf(sc, region) && clueAsked(partnerOf(sc, region))) ||
      alsoFor(sc, region).some(clueAsked);
  }
  function upToLast(lines) {
    var n = lines.length;
    while (n > 0 && lines[n - 1] === '') n--;
    return lines.slice(0, n);
  }
  var snap = function (v) { return Math.round(v * 2) / 2; };

  function pictureName(s) { return 'screen-' + (s + 1) + '.png'; }
  // A painted region's mask is named after the region, so that the files
  // of a project say what they are.
  function slug(name) { return name.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 40); }
  function maskName(s, r) {
    var regions = project.screens[s].regions, mine = slug(regions[r].name) || 'region-' + (r + 1);
    var clash = regions.some(function (other, k) { return k !== r && (slug(other.name) || 'region-' + (k + 1)) === mine; });
    return 'screen-' + (s + 1) + '-' + mine + (clash ? '-' + (r + 1) : '') + '.png';
  }

  function shapeJson(shape, mask) {
    if (shape.kind === 'rect') return { rect: shape.n.slice() };
    if (shape.kind === 'ellipse') return { ellipse: shape.n.slice() };
    if (shape.kind === 'polygon') return { polygon: shape.pts.map(function (p) { return p.slice(); }) };
    return { mask: mask };
  }
  function regionShapes(s, r, region) {
    return region.shapes.filter(function (sh) { return sh.kind !== 'mask' || sh.cells.some(Boolean); })
      .map(function (sh) { return shapeJson(sh, maskName(s, r)); });
  }

  // The manifest `snaphit-make game` reads, with the clues' order.
  function manifest() {
    var clueRegions = [];
    var m = {
      format: 'snaphit-game',
      fourLevels: true,
      games: [{ code: project.code, title: project.title }]
    };
    if (project.info.some(function (l) { return l !== ''; })) m.info = upToLast(project.info);
    if (project.scores) m.scores = project.scores;
    m.screens = project.screens.map(function (sc, s) {
      var levels = sc.levels.map(function (l) {
        var o = {};
        if (hasText(l.intro)) o.intro = upToLast(l.intro);
        if (hasText(l.closing)) o.closing = upToLast(l.closing);
        return o;
      });
      while (levels.length && Object.keys(levels[levels.length - 1]).length === 0) levels.pop();
      var order = [];
      var clues = [];
      sc.regions.forEach(function (region, r) {
        if (partnerOf(sc, region) || !clueAsked(region)) return;
        order.push(r);
        var names = [region.name];
        sc.regions.forEach(function (other) { if (partnerOf(sc, other) === region) names.push(other.name); });
        sc.regions.forEach(function (other) {
          if (alsoFor(sc, other).indexOf(region) >= 0 && names.indexOf(other.name) < 0) names.push(other.name);
        });
        clues.push({ regions: names, text: region.clue.map(upToLast) });
      });
      clueRegions.push(order);
      var o = { picture: pictureName(s) };
      if (levels.length) o.levels = levels;
      o.regions = sc.regions.map(function (region, r) {
        return { name: region.name, shapes: regionShapes(s, r, region) };
      });
      o.clues = clues;
      return o;
    });
    return { json: m, text: JSON.stringify(m, null, 2) + '\n', clueRegions: clueRegions };
  }

  function maskRgba(cells) {
    var rgba = new Uint8Array(kW * kH * 4);
    for (var i = 0; i < cells.length; i++) {
      if (!cells[i]) continue;
      rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
      rgba[i * 4 + 3] = 255;
    }
    return rgba;
  }
  function maskOf(region) {
    for (var i = 0; i < region.shapes.length; i++) if (region.shapes[i].kind === 'mask') return region.shapes[i];
    return null;
  }

  // Every picture the manifest names, as [{name, rgba, alpha}].
  function pictures() {
    var list = [];
    project.screens.forEach(function (sc, s) {
      list.push({ name: pictureName(s), rgba: sc.picture, alpha: false });
      sc.regions.forEach(function (region, r) {
        var m = maskOf(region);
        if (m && m.cells.some(Boolean)) list.push({ name: maskName(s, r), rgba: maskRgba(m.cells), alpha: true });
      });
    });
    return list;
  }

  // The game file built by the tool's own code: {bytes, errors, warnings, clueRegions}.
  function build() {
    var made = manifest();
    M._studio_forget_pictures();
    pictures().forEach(function (p) { handIn(p.name, p.rgba, kW, kH); });
    var status = withString(made.text, function (t) {
      return withString(kGameName, function (n) { return M._studio_build(t, n); });
    });
    var result = outJson();
    result.bytes = status === 0 ? outBytes() : null;
    result.manifest = made;
    return result;
  }

  // --- keeping the work -----------------------------------------------------

  // (The page says on its body whether all of the work is stored.) Each
  // write names the revision this tab last read or wrote; when another tab
  // (or window) has stored since, nothing is written: the page says so and
  // offers that work, or to keep this tab's over it.
  var saving = false, saveAgain = false, storageOk = true, storedRev = 0, conflict = false;
  var tabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('snaphit-studio') : null;
  function save() {
    document.body.dataset.saved = 'false';
    if (conflict) return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    StudioFiles.saveProject(project, storedRev).then(function (rev) {
      storedRev = rev;
      storageOk = true;
      if (tabs) tabs.postMessage({ stored: rev });
    }, function (e) {
      if (e && e.conflict) { elsewhere(); return; }
      storageOk = false;
      console.warn('studio: storage: ' + (e && e.message || e));
      showStatus();
    }).then(function () {
      saving = false;
      if (saveAgain && !conflict) { saveAgain = false; save(); } else if (storageOk && !conflict) document.body.dataset.saved = 'true';
    });
  }
  function elsewhere() {
    conflict = true;
    document.body.dataset.saved = 'false';
    $('elsewhere').hidden = false;
  }
  if (tabs) tabs.onmessage = function (e) { if (e.data && e.data.stored > storedRev && !saving) elsewhere(); };
  $('elsewhere-reload').addEventListener('click', function () { location.reload(); });
  $('elsewhere-keep').addEventListener('click', function () {
    StudioFiles.loadProject().then(function (stored) {
      storedRev = stored.rev;
      conflict = false;
      $('elsewhere').hidden = true;
      save();
    });
  });

  // --- undo and redo ----------------------------------------------------------

  // Every edit ends in changed(), which keeps the project as it was before
  // it. A state shares its pictures and masks (typed arrays) with the next
  // one: they are replaced, never changed in place (a brush stroke paints a
  // copy), so a state costs only its texts and shapes. Typing into one field
  // is one step until another field or another edit comes.
  var kHistory = 200;
  var past = [], future = [], kept = null, keptKey = null;

  function copyTree(v) {
    if (ArrayBuffer.isView(v) || v === null || typeof v !== 'object') return v;
    if (Array.isArray(v)) return v.map(copyTree);
    var o = {};
    Object.keys(v).forEach(function (k) { o[k] = copyTree(v[k]); });
    return o;
  }
  function state() { return { project: copyTree(project), current: current, selected: selected }; }
  function remember(key) {
    if (!kept || !key || key !== keptKey) {
      if (kept) past.push(kept);
      if (past.length > kHistory) past.shift();
      future = [];
    }
    kept = state();
    keptKey = key || null;
    showHistory();
  }
  function forget() { past = []; future = []; kept = state(); keptKey = null; showHistory(); }
  function showHistory() {
    $('undo').disabled = !past.length && !pendingPolygon;
    $('redo').disabled = !future.length;
  }

  // Back to `to`, on the screen where the step undone or done again was made.
  function travel(to, screenOf) {
    var focus = document.activeElement, again = null;
    if (focus && focus.closest && focus.closest('#clue-fields, #level-fields, header, #info-text')) {
      again = focus.id ? '#' + focus.id : focus.dataset.line !== undefined ?
        (focus.closest('#clue-fields') ? '#clue-fields' : '#level-fields') + ' input[data-level="' + focus.dataset.level +
        '"][data-line="' + focus.dataset.line + '"]' + (focus.dataset.part ? '[data-part="' + focus.dataset.part + '"]' : '') : null;
    }
    kept = to;
    keptKey = null;
    project = copyTree(to.project);
    current = Math.min(screenOf.current, project.screens.length - 1);
    selected = current === to.current ? to.selected : -1;
    if (!project.screens[current] || !project.screens[current].regions[selected]) selected = -1;
    pendingPolygon = null;
    drag = null;
    chosenCorner = null;
    problems = {};
    setFields();
    listScreens();
    listRegions();
    listLevelTexts();
    showShapeButtons();
    showHistory();
    unrefuse();
    save();
    scheduleRender();
    clearTimeout(statusTimer);
    statusTimer = setTimeout(showStatus, 50);
    var el = again && document.querySelector(again);
    if (el) el.focus();
  }
  function undo() {
    if (pendingPolygon) { removeCorner(); return; }
    if (!past.length) return;
    var leaving = kept;
    future.push(leaving);
    travel(past.pop(), leaving);
  }
  function redo() {
    if (!future.length) return;
    past.push(kept);
    var to = future.pop();
    travel(to, to);
  }

  var statusTimer = 0;
  // After every edit: kept, shown, and a step of the history (`key` names a
  // field whose typing is one step).
  function changed(structure, key) {
    remember(key);
    hideNotice();
    save();
    if (structure) { listScreens(); listRegions(); }
    else updateRegionNotes();
    scheduleRender();
    clearTimeout(statusTimer);
    statusTimer = setTimeout(showStatus, 250);
  }

  // --- messages in the studio's words ------------------------------------------

  // What stops the game that the studio can say itself: a screen with
  // nothing to find, a level with fewer than two things asked.
  function ownProblems() {
    var out = [];
    project.screens.forEach(function (sc, s) {
      var named = 'Screen ' + (s + 1);
      if (!sc.regions.length) {
        out.push({ text: named + ': nothing to find yet: draw a region over a thing in the picture, then write its clue', s: s });
        return;
      }
      for (var k = 0; k < 4; k++) {
        var asked = sc.regions.filter(function (r) { return !partnerOf(sc, r) && hasText(r.clue[k]); });
        if (asked.length >= 2) continue;
        out.push({ s: s, r: asked.length ? sc.regions.indexOf(asked[0]) : undefined,
          text: named + ', level ' + k + ': ' + (asked.length ? 'only "' + asked[0].name + '" has a clue' : 'no thing has a clue yet') +
            '; a level needs clues for two things at least (it asks five), or the game ends there' });
      }
    });
    return out;
  }
  function regionsUnasked() {
    var out = [];
    project.screens.forEach(function (sc, s) {
      sc.regions.forEach(function (region, r) {
        if (!covered(sc, region)) out.push({ text: 'Screen ' + (s + 1) + ': no clue asks "' + region.name + '" yet, so the player is never sent to find it', s: s, r: r });
      });
    });
    return out;
  }

  // A message of the tool's in the studio's words: the screen, the thing
  // (by its region's name) and the level, not the manifest's fields.
  function plainMessage(text, clueRegions) {
    var s = -1;
    var t = text.replace(/^game\.json: /, '').replace(/\/studio-check\/studio\.snp/g, fileBase() + '.snp');
    t = t.replace(/^screen (\d+): screens\[\d+\]\.?/i, function (m, n) { s = n - 1; return 'Screen ' + n + ': '; });
    t = t.replace(/^screens\[(\d+)\]\.?/, function (m, n) { s = Number(n); return 'Screen ' + (s + 1) + ': '; });
    var at = /^\s*screen (\d+)/i.exec(t);
    if (s < 0 && at) s = at[1] - 1;
    var sc = project.screens[s], order = (clueRegions && clueRegions[s]) || [];
    var regionName = function (r) { return sc && sc.regions[r] ? '"' + sc.regions[r].name + '"' : 'region ' + r; };
    var clueName = function (c) { return order[c] === undefined ? 'clue ' + c : 'the clue of ' + regionName(order[c]); };
    var line = function (l) { return ', line ' + (Number(l) + 1); };
    t = t.replace(/clues\[(\d+)\]\.text\[(\d+)\]\[(\d+)\]/g, function (m, c, k, l) { return clueName(+c) + ', level ' + k + line(l); })
      .replace(/clues\[(\d+)\]\.text\[(\d+)\]/g, function (m, c, k) { return clueName(+c) + ', level ' + k; })
      .replace(/clues\[(\d+)\](\.\w+(\[\d+\])*)?/g, function (m, c) { return clueName(+c); })
      .replace(/regions\[(\d+)\](\.\w+(\[\d+\])*)*/g, function (m, r) { return 'the region ' + regionName(+r); })
      .replace(/levels\[(\d+)\]\.(intro|closing)\[(\d+)\]/g, function (m, k, part, l) {
        return 'level ' + k + (part === 'intro' ? ', the text before it' : ', the text after it') + line(l);
      })
      .replace(/^info\[(\d+)\]/, function (m, l) { return 'The information page' + line(l); })
      .replace(/^games\[0\]\.code/, 'The game\'s code').replace(/^games\[0\]\.title/, 'The title')
      .replace(/^game 1 has an empty title$/, 'The game has no title yet (the name the game list shows)')
      .replace(/\bclue (\d+)( \("[^"]*"\))?/g, function (m, c) { return clueName(+c); })
      .replace(/asked in play: ([\d, ]+)$/, function (m, list) {
        return 'asked in play: ' + list.split(/,\s*/).map(function (c) {
          return order[c] === undefined ? c : regionName(order[c]);
        }).join(', ');
      })
      .replace(/ \(a clue is asked on level k when its "text" has lines at index k\)/, '')
      .replace(/^playtest: clues in the game's order from seed (\d+) .*$/, function (m, n) {
        return 'The clues were asked in the order the game picks from its number ' + n + '; Check again to try another order.';
      })
      .replace(/^playtest: .*: one four-level game, (\d+) play screen\(s\)$/, function (m, n) {
        return 'Played through as the game is played: four levels on each of its ' + n + ' screen' + (n === '1' ? '' : 's') + '.';
      })
      .replace(/^playtest: (\d+) level\(s\) played, (\d+) clue\(s\) tried, (\d+) problem\(s\)$/, function (m, l, c, p) {
        return l + ' levels played, ' + c + ' clues tried: ' + (p === '0' ? 'nothing wrong.' : p + ' problem' + (p === '1' ? '' : 's') + '.');
      })
      .replace(/^FAILED /, '')
      .replace(/: +/g, ': ').trim();
    return { text: t.charAt(0).toUpperCase() + t.slice(1), s: s >= 0 ? s : undefined };
  }

  // The tool's warnings but those the studio says in its own words (a
  // region no clue asks, named by the studio).
  function ownWarning(w) { return !/no clue asks/.test(w); }

  // `check`'s findings on the built game, without its play-test.
  function lintOf(bytes) {
    withBytes(bytes, function (g) { M._studio_lint(g, bytes.length); });
    return outJson();
  }

  function showScores() {
    var n = project.scores ? project.scores[0].filter(function (r) { return r !== ''; }).length : 0;
    $('scores-note').hidden = !n;
    $('scores-text').textContent = n ? 'The game holds the ' + n + ' high score' + (n === 1 ? '' : 's') +
      ' of the file it was opened from; the game you download keeps ' + (n === 1 ? 'it.' : 'them.') : '';
  }
  $('clear-scores').addEventListener('click', function () {
    project.scores = null;
    changed(false);
    notice('The high scores were cleared.');
  });

  function showStatus() {
    showScores();
    var status = $('status');
    status.className = '';
    if (!project.screens.length) {
      status.textContent = 'Add photos to begin.' + (storageOk ? '' : ' This browser keeps nothing of the work: download it.');
      return;
    }
    var made = build();
    var keep = storageOk ? 'Kept in this browser.' : 'This browser could not keep the work: download the project.';
    var stops = ownProblems();
    if (!stops.length) stops = made.errors.map(function (e) { return plainMessage(e, made.manifest.clueRegions); });
    if (stops.length || !made.bytes) {
      status.className = 'bad';
      status.textContent = 'Not ready to play yet: ' + (stops.length ? stops[0].text.replace(/[.:]?$/, '') : 'the game does not build') +
        (stops.length > 1 ? ' (and ' + (stops.length - 1) + ' more: Check lists them)' : '') + '. ' + keep;
      return;
    }
    var warnings = made.warnings.concat(lintOf(made.bytes).warnings).filter(ownWarning).map(function (w) {
      return plainMessage(w, made.manifest.clueRegions).text;
    }).concat(regionsUnasked().map(function (w) { return w.text; }));
    warnings = warnings.filter(function (w, i) { return warnings.indexOf(w) === i; });
    status.className = 'good';
    status.textContent = 'Ready to play: ' + project.screens.length + (project.screens.length === 1 ? ' screen' : ' screens') +
      (warnings.length ? ', ' + warnings.length + (warnings.length === 1 ? ' warning' : ' warnings') + ' (Check lists them)' : '') +
      '. ' + keep;
    status.dataset.warnings = String(warnings.length);
  }

  function refuse(text) {
    // (Under the picture, so that it moves nothing while drawing.)
    var r = $('refusal');
    r.textContent = 'Refused: ' + text;
    r.hidden = false;
  }
  function unrefuse() { $('refusal').hidden = true; }
  // A note on what was just done, with Undo beside it.
  function notice(text) {
    $('notice-text').textContent = text;
    $('notice').hidden = false;
  }
  function hideNotice() { $('notice').hidden = true; }

  // --- photographs ----------------------------------------------------------

  // A photograph's pixels, at most kPhotoSide a side.
  function decode(blob) {
    return createImageBitmap(blob).then(function (bitmap) {
      var k = Math.min(1, kPhotoSide / Math.max(bitmap.width, bitmap.height));
      var w = Math.max(1, Math.round(bitmap.width * k)), h = Math.max(1, Math.round(bitmap.height * k));
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      var g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0, w, h);
      return { w: bitmap.width, h: bitmap.height, k: w / bitmap.width, pw: w, ph: h,
        rgba: new Uint8Array(g.getImageData(0, 0, w, h).data.buffer), bitmap: c };
    });
  }
  function photoOf(sc) {
    if (!sc.photo) return Promise.resolve(null);
    if (photos[sc.photo.id]) return Promise.resolve(photos[sc.photo.id]);
    return StudioFiles.loadPhoto(sc.photo.id).then(function (rec) {
      if (!rec) return null;
      return decode(rec.blob).then(function (p) { photos[sc.photo.id] = p; return p; });
    });
  }
  // The crop (in the photograph's own pixels) at 200x150 in the game's colours.
  function fit(photo, crop) {
    var scale = crop.w / kW;
    withBytes(photo.rgba, function (p) {
      M._studio_fit(p, photo.pw, photo.ph, crop.x * photo.k, crop.y * photo.k, scale * photo.k);
    });
    return outBytes();
  }
  function defaultCrop(w, h) {
    M._studio_default_crop(w, h);
    var f = outJson();
    return { x: f.x0, y: f.y0, w: f.scale * kW };
  }

  function addPhotos(files) {
    var list = Array.prototype.slice.call(files);
    var next = function () {
      var file = list.shift();
      if (!file) return Promise.resolve();
      if (/\.snp$/i.test(file.name)) return openGame(file).then(next);
      if (/\.zip$/i.test(file.name)) return openProject(file).then(next);
      return decode(file).then(function (photo) {
        var id = photoId();
        photos[id] = photo;
        return StudioFiles.savePhoto(id, { blob: file, name: file.name }).catch(function () {}).then(function () {
          var crop = defaultCrop(photo.w, photo.h);
          project.screens.push({ id: newId('screen-'), photo: { id: id, name: file.name, w: photo.w, h: photo.h },
            crop: crop, picture: fit(photo, crop), levels: blankLevels(), regions: [] });
          current = project.screens.length - 1;
          selected = -1;
          changed(true);
          listLevelTexts();
        });
      }, function () {
        refuse(file.name + ': this browser cannot read it as a picture (PNG or JPEG)');
      }).then(next);
    };
    return next();
  }

  // --- a game file opened for editing -----------------------------------------

  function openGame(file) {
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var status = withBytes(bytes, function (p) { return M._studio_open(p, bytes.length); });
      var game = outJson();
      if (status !== 0) { refuse(file.name + ': ' + game.error); return; }
      if (project.screens.length && !window.confirm('Open ' + file.name + ' in place of the game in the studio?')) return;
      var data = outBytes();
      var next = blankProject();
      next.code = game.code;
      next.title = game.title;
      next.info = game.info.slice(0, kInfoLines);
      // Its high scores stay with it, unless the author clears them.
      if (game.fourLevels && game.scores && game.scores[0] && game.scores[0].length) next.scores = game.scores;
      var at = 0;
      game.screens.forEach(function (gs) {
        var picture = data.slice(at, at + kW * kH * 4);
        var cells = data.slice(at + kW * kH * 4, at + kW * kH * 5);
        at += kW * kH * 5;
        var levels = gs.levels.map(function (lines) { return { intro: lines.slice(0, 4), closing: lines.slice(4, 8) }; });
        var taken = new Uint8Array(256);
        var regions = [];
        var maskFor = function (accepts) {
          var m = new Uint8Array(kW * kH), any = false;
          for (var i = 0; i < cells.length; i++) {
            if (cells[i] && accepts(cells[i] - 1) && !m[i]) { m[i] = 1; any = true; }
          }
          return any ? m : null;
        };
        // A clue's regions each a region of its own (made once, however
        // many clues name it), joined to the clue as the project's are.
        var made = {};  // region number -> the studio's region
        var read = [];
        gs.clues.forEach(function (clue) {
          var own = [];
          clue.regions.forEach(function (r) {
            if (!made[r] && !taken[r] && regions.length < kMaxRegions) {
              taken[r] = 1;
              var m = maskFor(function (k) { return k === r; });
              if (m) {
                made[r] = { id: 'r' + (next.nextId++), name: uniqueName(regions, 'region-' + r),
                  shapes: [{ kind: 'mask', cells: m }], clue: blankClue(), with: null };
                regions.push(made[r]);
              }
            }
            if (made[r]) own.push(made[r]);
          });
          read.push({ own: own, text: clue.text.map(function (l) { return l.slice(0, 3); }) });
        });
        joinClues(read);
        for (var r = 0; r < 255 && regions.length < kMaxRegions; r++) {
          if (taken[r]) continue;
          var m = maskFor(function (k) { return k === r; });
          if (m) regions.push({ id: 'r' + (next.nextId++), name: uniqueName(regions, 'region-' + r),
            shapes: [{ kind: 'mask', cells: m }], clue: blankClue() });
        }
        next.screens.push({ id: 'screen-' + (next.nextId++), photo: null, crop: null, picture: picture,
          levels: levels, regions: regions });
      });
      replaceProject(next);
    });
  }

  // The clues read from a file ({own: their regions, text}), joined to
  // their regions as the studio keeps them: each clue is written on a region
  // of its own (its first free one, else one freed by moving an earlier
  // clue to another of its regions: "both eyes" and "the left eye" share
  // an eye), its other regions are found with it, or also count for it
  // when they ask a clue of their own or are another's partner. A clue
  // that no such choice can give a region is not taken in.
  function joinClues(clues) {
    var asks = new Map();  // region -> the clue it asks
    var place = function (c, seen) {
      var own = clues[c].own;
      var free = own.find(function (r) { return !asks.has(r) && !seen.has(r); });
      if (free) {
        asks.set(free, c);
        return true;
      }
      return own.some(function (r) {
        if (seen.has(r)) return false;
        seen.add(r);
        if (!place(asks.get(r), seen)) return false;
        asks.set(r, c);
        return true;
      });
    };
    clues.forEach(function (clue, c) { place(c, new Set()); });
    var owners = [];
    asks.forEach(function (c, r) { owners[c] = r; });
    clues.forEach(function (clue, c) { if (owners[c]) owners[c].clue = clue.text; });
    clues.forEach(function (clue, c) {
      var owner = owners[c];
      if (!owner) return;
      clue.own.forEach(function (r) {
        if (r === owner) return;
        if (r.with || asks.has(r)) (r.also = r.also || []).push(owner.id);
        else r.with = owner.id;
      });
    });
  }

  // Another game in the studio (opened): a step of the history like any.
  function replaceProject(next) {
    project = next;
    current = project.screens.length ? 0 : -1;
    selected = -1;
    problems = {};
    setFields();
    changed(true);
    listLevelTexts();
  }

  // --- a project zip opened again ----------------------------------------------

  // Pixels of a PNG as the file holds them (no colour conversion).
  function pngPixels(bytes, what) {
    return createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then(function (bitmap) {
        if (bitmap.width !== kW || bitmap.height !== kH) throw new Error(what + ' is ' + bitmap.width + 'x' + bitmap.height + ', not 200x150');
        var c = document.createElement('canvas');
        c.width = kW;
        c.height = kH;
        var g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        return new Uint8Array(g.getImageData(0, 0, kW, kH).data.buffer);
      }, function () { throw new Error(what + ' is not a picture this browser can read'); });
  }
  function padded(lines, n) {
    var out = (lines || []).slice(0, n).map(String);
    while (out.length < n) out.push('');
    return out;
  }

  // A project the studio downloaded (or one edited by hand in the same
  // form): its manifest, pictures and masks, and the photographs and crops
  // studio.json keeps.
  function openProject(file) {
    var refused = function (why) { refuse(file.name + ': ' + why); };
    return file.arrayBuffer().then(function (buffer) { return StudioFiles.unzip(new Uint8Array(buffer)); }).then(function (entries) {
      var files = {};
      entries.forEach(function (e) { files[e.name.replace(/^.*?\/(?=game\.json$)/, '')] = e.bytes; });
      var text = function (name) { return new TextDecoder().decode(files[name]); };
      if (!files[kGameName]) throw new Error('holds no game.json: it is not a project');
      var m = JSON.parse(text(kGameName));
      var extra = files[kStudioName] ? JSON.parse(text(kStudioName)) : { screens: [] };
      if (!m.fourLevels || !m.games || !m.games[0] || !Array.isArray(m.screens) || m.introScreen)
        throw new Error('the studio makes one four-level game of play screens; this project is another kind (edit it with snaphit-make)');
      if (project.screens.length && !window.confirm('Open ' + file.name + ' in place of the game in the studio?')) return;
      var next = blankProject();
      next.code = String(m.games[0].code || '');
      next.title = String(m.games[0].title || '');
      next.info = padded(m.info, (m.info || []).length).slice(0, kInfoLines);
      if (m.scores) next.scores = m.scores;
      var screens = m.screens.map(function (ms, s) {
        var where = 'screen ' + (s + 1);
        if (!files[ms.picture]) throw new Error(where + '\'s picture ' + ms.picture + ' is not in the zip');
        var masks = [];
        var regions = (ms.regions || []).map(function (mr) {
          var shapes = (mr.shapes || []).map(function (sh) {
            if (sh.rect) return { kind: 'rect', n: sh.rect.slice() };
            if (sh.ellipse) return { kind: 'ellipse', n: sh.ellipse.slice() };
            if (sh.polygon) return { kind: 'polygon', pts: sh.polygon.map(function (p) { return p.slice(); }) };
            if (sh.mask && files[sh.mask]) {
              var shape = { kind: 'mask', cells: new Uint8Array(kW * kH) };
              masks.push(pngPixels(files[sh.mask], sh.mask).then(function (rgba) {
                for (var i = 0; i < kW * kH; i++) shape.cells[i] = rgba[i * 4 + 3] ? 1 : 0;
              }));
              return shape;
            }
            throw new Error(where + ', region "' + mr.name + '": a shape the studio cannot draw (' + Object.keys(sh).join(', ') + ')');
          });
          return { id: 'r' + (next.nextId++), name: String(mr.name), shapes: shapes, clue: blankClue(), with: null };
        });
        joinClues((ms.clues || []).map(function (clue) {
          var own = (clue.regions || []).map(function (n) {
            return typeof n === 'number' ? regions[n] : regions.find(function (r) { return r.name === n; });
          }).filter(Boolean);
          return { own: own, text: [0, 1, 2, 3].map(function (k) { return padded((clue.text || [])[k], 3); }) };
        }));
        var levels = blankLevels();
        (ms.levels || []).slice(0, 4).forEach(function (l, k) {
          levels[k] = { intro: padded(l.intro, 4), closing: padded(l.closing, 4) };
        });
        var kept = (extra.screens || [])[s] || {};
        var sc = { id: 'screen-' + (next.nextId++), photo: null, crop: null, picture: null, levels: levels, regions: regions };
        var photo = Promise.resolve();
        if (kept.photo && files[kept.photo] && kept.crop) {
          var blob = new Blob([files[kept.photo]], { type: /\.png$/i.test(kept.photo) ? 'image/png' : 'image/jpeg' });
          var id = photoId();
          photo = decode(blob).then(function (p) {
            photos[id] = p;
            sc.photo = { id: id, name: String(kept.name || kept.photo.replace(/^photos\//, '')), w: p.w, h: p.h };
            sc.crop = { x: Number(kept.crop.x), y: Number(kept.crop.y), w: Number(kept.crop.w) };
            return StudioFiles.savePhoto(id, { blob: blob, name: sc.photo.name }).catch(function () {});
          }, function () {});
        }
        return Promise.all([pngPixels(files[ms.picture], ms.picture).then(function (rgba) { sc.picture = rgba; }), photo].concat(masks))
          .then(function () { return sc; });
      });
      return Promise.all(screens).then(function (list) {
        next.screens = list;
        replaceProject(next);
        unrefuse();
      });
    }).catch(function (e) { refused(e && e.message || String(e)); });
  }

  function uniqueName(regions, wanted) {
    var name = wanted, n = 2;
    var taken = function (x) { return regions.some(function (r) { return r.name === x; }); };
    while (taken(name)) name = wanted + '-' + (n++);
    return name;
  }

  // --- drawing ----------------------------------------------------------------

  var renderQueued = false;
  function scheduleRender() {
    if (renderQueued) return;
    renderQueued = true;
    requestAnimationFrame(function () { renderQueued = false; render(); });
  }

  function render() {
    var sc = screen();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    if (!sc) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.fillStyle = '#888';
      ctx.font = '24px system-ui, sans-serif';
      ctx.textAlign = 'center';
      ctx.fillText('Add photos to begin', canvas.width / 2, canvas.height / 2);
      shown = null;
      return;
    }
    if (tool === 'crop') { renderCrop(sc); return; }
    M._studio_forget_pictures();
    handIn('picture', sc.picture, kW, kH);
    var regions = sc.regions.map(function (region, r) {
      var m = maskOf(region);
      if (m) handIn('mask-' + r, maskRgba(m.cells), kW, kH);
      return { name: region.name, shapes: region.shapes.map(function (sh) { return shapeJson(sh, 'mask-' + r); }) };
    });
    var asked = sc.regions.map(function (region) { return !!covered(sc, region); });
    var ok = withString(JSON.stringify({ picture: 'picture', regions: regions, asked: asked }), function (p) {
      return M._studio_view(p);
    });
    if (ok !== 0) return;
    var data = outBytes();
    var info = outJson();
    var image = new ImageData(new Uint8ClampedArray(data.buffer, 0, 800 * 600 * 4), 800, 600);
    ctx.putImageData(image, 0, 0);
    shown = { cells: data.slice(800 * 600 * 4), pixels: info.pixels, centres: info.centres };
    drawOverlay(sc);
    updateRegionNotes();
  }

  function handleSize() {
    var r = canvas.getBoundingClientRect();
    return (lastPointerType === 'touch' ? 18 : 9) * canvas.width / Math.max(1, r.width) / kScale;
  }

  function handlesOf(shape) {
    if (shape.kind === 'rect') {
      var n = shape.n;
      return [[n[0], n[1]], [n[0] + n[2], n[1]], [n[0] + n[2], n[1] + n[3]], [n[0], n[1] + n[3]]];
    }
    if (shape.kind === 'ellipse') {
      var e = shape.n;
      return [[e[0] - e[2], e[1]], [e[0] + e[2], e[1]], [e[0], e[1] - e[3]], [e[0], e[1] + e[3]]];
    }
    if (shape.kind === 'polygon') return shape.pts;
    return [];
  }
  function midpointsOf(shape) {
    if (shape.kind !== 'polygon') return [];
    return shape.pts.map(function (p, i) {
      var q = shape.pts[(i + 1) % shape.pts.length];
      return [(p[0] + q[0]) / 2, (p[1] + q[1]) / 2];
    });
  }

  function tracePath(shape) {
    ctx.beginPath();
    if (shape.kind === 'rect') {
      ctx.rect(shape.n[0] * kScale, shape.n[1] * kScale, shape.n[2] * kScale, shape.n[3] * kScale);
    } else if (shape.kind === 'ellipse') {
      ctx.ellipse(shape.n[0] * kScale, shape.n[1] * kScale, shape.n[2] * kScale, shape.n[3] * kScale, 0, 0, 2 * Math.PI);
    } else if (shape.kind === 'polygon') {
      shape.pts.forEach(function (p, i) { (i ? ctx.lineTo : ctx.moveTo).call(ctx, p[0] * kScale, p[1] * kScale); });
      ctx.closePath();
    }
  }

  function drawOverlay(sc) {
    ctx.lineWidth = 2;
    var bad = problems[current] || {};
    Object.keys(bad).forEach(function (r) {
      var region = sc.regions[r];
      if (!region) return;
      ctx.strokeStyle = '#ff3020';
      ctx.setLineDash([8, 4]);
      ctx.lineWidth = 4;
      region.shapes.forEach(function (sh) { if (sh.kind !== 'mask') { tracePath(sh); ctx.stroke(); } });
      outlineCells(r + 1, '#ff3020');
    });
    ctx.setLineDash([]);
    ctx.lineWidth = 2;
    var region = sc.regions[selected];
    if (region) {
      ctx.strokeStyle = '#fff';
      region.shapes.forEach(function (sh) {
        if (sh.kind === 'mask') return;
        tracePath(sh);
        ctx.stroke();
        handlesOf(sh).forEach(function (p, k) {
          var chosen = chosenCorner && chosenCorner.shape === sh && chosenCorner.index === k;
          ctx.fillStyle = chosen ? '#ff0' : '#fff';
          ctx.fillRect(p[0] * kScale - 5, p[1] * kScale - 5, 10, 10);
          ctx.strokeStyle = '#000';
          ctx.strokeRect(p[0] * kScale - 5, p[1] * kScale - 5, 10, 10);
          ctx.strokeStyle = '#fff';
        });
        // Where a new corner can be pulled out of an edge.
        midpointsOf(sh).forEach(function (p) {
          ctx.strokeStyle = '#000';
          ctx.strokeRect(p[0] * kScale - 3, p[1] * kScale - 3, 6, 6);
          ctx.strokeStyle = '#fff';
          ctx.strokeRect(p[0] * kScale - 4, p[1] * kScale - 4, 8, 8);
        });
      });
      if (maskOf(region)) outlineCells(selected + 1, '#fff');
    }
    if (drag && drag.kind === 'new') {
      ctx.strokeStyle = '#fff';
      ctx.setLineDash([6, 4]);
      tracePath(drag.shape);
      ctx.stroke();
      ctx.setLineDash([]);
    }
    if (pendingPolygon) {
      ctx.strokeStyle = '#fff';
      ctx.beginPath();
      pendingPolygon.forEach(function (p, i) { (i ? ctx.lineTo : ctx.moveTo).call(ctx, p[0] * kScale, p[1] * kScale); });
      if (hover) ctx.lineTo(hover.x * kScale, hover.y * kScale);
      ctx.stroke();
      pendingPolygon.forEach(function (p, i) {
        ctx.fillStyle = i === 0 ? '#ff0' : '#fff';
        ctx.fillRect(p[0] * kScale - 4, p[1] * kScale - 4, 8, 8);
      });
    }
    if ((tool === 'brush' || tool === 'eraser') && hover) {
      ctx.strokeStyle = tool === 'brush' ? '#fff' : '#f88';
      ctx.beginPath();
      ctx.arc(hover.x * kScale, hover.y * kScale, brushRadius() * kScale, 0, 2 * Math.PI);
      ctx.stroke();
    }
  }

  // The edges of the cells holding `cell`, drawn over the view.
  function outlineCells(cell, colour) {
    if (!shown) return;
    ctx.fillStyle = colour;
    var c = shown.cells;
    for (var y = 0; y < kH; y++) {
      for (var x = 0; x < kW; x++) {
        if (c[y * kW + x] !== cell) continue;
        if (x === 0 || c[y * kW + x - 1] !== cell) ctx.fillRect(x * kScale, y * kScale, 1, kScale);
        if (x === kW - 1 || c[y * kW + x + 1] !== cell) ctx.fillRect(x * kScale + kScale - 1, y * kScale, 1, kScale);
        if (y === 0 || c[(y - 1) * kW + x] !== cell) ctx.fillRect(x * kScale, y * kScale, kScale, 1);
        if (y === kH - 1 || c[(y + 1) * kW + x] !== cell) ctx.fillRect(x * kScale, y * kScale + kScale - 1, kScale, 1);
      }
    }
  }

  // The crop: the photograph letterboxed in the view, the 4:3 frame over it.
  function cropLayout(photo) {
    var s = Math.min(canvas.width / photo.w, canvas.height / photo.h);
    return { s: s, x: (canvas.width - photo.w * s) / 2, y: (canvas.height - photo.h * s) / 2 };
  }
  function renderCrop(sc) {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    var photo = sc.photo && photos[sc.photo.id];
    if (!photo) {
      ctx.fillStyle = '#888';
      ctx.font = '20px system-ui, sans-serif';
      ctx.textAlign = 'center';
      ctx.fillText(sc.photo ? 'Loading the photograph...' : 'This screen has no photograph to crop', 400, 300);
      if (sc.photo) photoOf(sc).then(function (p) { if (p) scheduleRender(); });
      return;
    }
    var L = cropLayout(photo), c = sc.crop;
    ctx.imageSmoothingEnabled = true;
    ctx.drawImage(photo.bitmap, L.x, L.y, photo.w * L.s, photo.h * L.s);
    ctx.fillStyle = 'rgba(0,0,0,0.6)';
    var fx = L.x + c.x * L.s, fy = L.y + c.y * L.s, fw = c.w * L.s, fh = c.w * 0.75 * L.s;
    ctx.fillRect(0, 0, canvas.width, fy);
    ctx.fillRect(0, fy + fh, canvas.width, canvas.height - fy - fh);
    ctx.fillRect(0, fy, fx, fh);
    ctx.fillRect(fx + fw, fy, canvas.width - fx - fw, fh);
    // The regions ride on the photograph: where they are for the crop the
    // picture was fitted with (the one a drag started from).
    var base = (drag && drag.was) || c, k = base.w * L.s / (kW * kScale);
    ctx.save();
    ctx.translate(L.x + base.x * L.s, L.y + base.y * L.s);
    ctx.scale(k, k);
    ctx.lineWidth = 2 / k;
    sc.regions.forEach(function (region, r) {
      ctx.strokeStyle = regionColour(r);
      region.shapes.forEach(function (sh) { if (sh.kind !== 'mask') { tracePath(sh); ctx.stroke(); } });
    });
    ctx.restore();
    ctx.strokeStyle = '#fff';
    ctx.lineWidth = 2;
    ctx.strokeRect(fx, fy, fw, fh);
    [[fx, fy], [fx + fw, fy], [fx, fy + fh], [fx + fw, fy + fh]].forEach(function (p) {
      ctx.fillStyle = '#fff';
      ctx.fillRect(p[0] - 7, p[1] - 7, 14, 14);
    });
  }

  // --- the pointer ------------------------------------------------------------

  var lastPointerType = 'mouse';
  function place(e) {
    var r = canvas.getBoundingClientRect();
    return { x: (e.clientX - r.left) / r.width * kW, y: (e.clientY - r.top) / r.height * kH };
  }
  function near(a, b, d) { return Math.abs(a[0] - b[0]) <= d && Math.abs(a[1] - b[1]) <= d; }
  function cellAt(p) {
    if (!shown) return 0;
    var x = Math.floor(p.x), y = Math.floor(p.y);
    if (x < 0 || y < 0 || x >= kW || y >= kH) return 0;
    return shown.cells[y * kW + x];
  }
  function clampPoint(p) { return { x: Math.max(0, Math.min(kW, p.x)), y: Math.max(0, Math.min(kH, p.y)) }; }
  function brushRadius() { return Number($('brush-size').value) / 2; }

  function copyShapes(region) {
    return region.shapes.map(function (sh) {
      if (sh.kind === 'rect' || sh.kind === 'ellipse') return { kind: sh.kind, n: sh.n.slice() };
      if (sh.kind === 'polygon') return { kind: 'polygon', pts: sh.pts.map(function (p) { return p.slice(); }) };
      return { kind: 'mask', cells: sh.cells.slice() };
    });
  }

  function addRegion(shape) {
    var sc = screen();
    if (sc.regions.length >= kMaxRegions) {
      refuse('a screen holds at most ' + kMaxRegions + ' regions a clue can name');
      return null;
    }
    var n = sc.regions.length + 1, name = 'region ' + n;
    while (sc.regions.some(function (r) { return r.name === name; })) name = 'region ' + (++n);
    sc.regions.push({ id: newId('r'), name: name, shapes: shape ? [shape] : [], clue: blankClue() });
    selected = sc.regions.length - 1;
    return sc.regions[selected];
  }

  function paint(region, from, to, on) {
    var m = maskOf(region);
    if (!m) {
      if (!on) return;
      m = { kind: 'mask', cells: new Uint8Array(kW * kH) };
      region.shapes.push(m);
    }
    var r = brushRadius();
    var steps = Math.max(1, Math.ceil(Math.hypot(to.x - from.x, to.y - from.y) / Math.max(0.5, r / 2)));
    for (var k = 0; k <= steps; k++) {
      var cx = from.x + (to.x - from.x) * k / steps, cy = from.y + (to.y - from.y) * k / steps;
      for (var y = Math.max(0, Math.floor(cy - r)); y <= Math.min(kH - 1, Math.ceil(cy + r)); y++) {
        for (var x = Math.max(0, Math.floor(cx - r)); x <= Math.min(kW - 1, Math.ceil(cx + r)); x++) {
          if (Math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) m.cells[y * kW + x] = on ? 1 : 0;
        }
      }
    }
  }

  function polygonArea(pts) {
    var a = 0;
    for (var i = 0; i < pts.length; i++) {
      var p = pts[i], q = pts[(i + 1) % pts.length];
      a += p[0] * q[1] - q[0] * p[1];
    }
    return Math.abs(a) / 2;
  }
  // The polygon being drawn becomes a region when it has an inside; else it
  // is dropped and said, never kept as an empty region.
  function finishPolygon() {
    if (!pendingPolygon) return;
    var pts = pendingPolygon;
    pendingPolygon = null;
    showShapeButtons();
    if (pts.length >= 3 && polygonArea(pts) >= 1) {
      if (addRegion({ kind: 'polygon', pts: pts })) changed(true);
    } else {
      notice('The polygon had ' + (pts.length < 3 ? 'only ' + pts.length + ' corner' + (pts.length === 1 ? '' : 's') :
        'no inside') + ': it was dropped (a polygon needs three corners round the thing).');
      listRegions();
      scheduleRender();
    }
  }
  function cancelShape() {
    pendingPolygon = null;
    drag = null;
    showShapeButtons();
    listRegions();
    scheduleRender();
  }
  // The open polygon's last corner, or the chosen corner of a polygon region
  // (a polygon keeps three at least).
  function removeCorner() {
    if (pendingPolygon) {
      pendingPolygon.pop();
      if (!pendingPolygon.length) pendingPolygon = null;
      showShapeButtons();
      listRegions();
      scheduleRender();
      return;
    }
    var c = chosenCorner;
    if (!c || c.shape.kind !== 'polygon' || c.shape.pts.length <= 3) return;
    c.shape.pts.splice(c.index, 1);
    chosenCorner = null;
    showShapeButtons();
    changed(false);
  }
  function showShapeButtons() {
    $('finish-shape').disabled = $('cancel-shape').disabled = !pendingPolygon;
    var sc = screen(), region = sc && sc.regions[selected];
    if (chosenCorner && !(region && region.shapes.indexOf(chosenCorner.shape) >= 0)) chosenCorner = null;
    $('remove-corner').disabled = !pendingPolygon && !(chosenCorner && chosenCorner.shape.pts.length > 3);
    showHistory();
  }

  // --- pinch to zoom -------------------------------------------------------

  // Two fingers on the picture zoom it (up to 4x) and move it; what the
  // first finger had begun is dropped. One finger draws, as ever.
  var zoom = 1, fingers = {}, pinch = null, gestureCorners = null;
  function fingerCount() { return Object.keys(fingers).length; }
  function setZoom(z, cx, cy) {
    var box = $('canvas-box'), before = canvas.getBoundingClientRect();
    var fx = (cx - before.left) / before.width, fy = (cy - before.top) / before.height;
    if (zoom === 1 && z > 1) box.style.height = box.clientHeight + 'px';
    zoom = Math.max(1, Math.min(4, z));
    canvas.style.width = zoom === 1 ? '' : zoom * 100 + '%';
    box.classList.toggle('zoomed', zoom > 1);
    if (zoom === 1) box.style.height = '';
    var after = canvas.getBoundingClientRect();
    box.scrollLeft += after.left + fx * after.width - cx;
    box.scrollTop += after.top + fy * after.height - cy;
    $('zoom-out').disabled = zoom === 1;
  }
  $('zoom-out').addEventListener('click', function () { setZoom(1, 0, 0); });
  function midpoint() {
    var ids = Object.keys(fingers), a = fingers[ids[0]], b = fingers[ids[1]];
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, d: Math.max(10, Math.hypot(a.x - b.x, a.y - b.y)) };
  }
  // The first finger's stroke, shape or corner, undone as a second comes.
  function dropFirstFinger() {
    if (drag && kept) {
      project = copyTree(kept.project);
      selected = kept.selected;
      listRegions();
    }
    drag = null;
    if (pendingPolygon && gestureCorners !== null) {
      pendingPolygon.length = gestureCorners;
      if (!pendingPolygon.length) pendingPolygon = null;
      showShapeButtons();
      listRegions();
    }
    scheduleRender();
  }
  function fingerDown(e) {
    if (e.pointerType !== 'touch') return false;
    fingers[e.pointerId] = { x: e.clientX, y: e.clientY };
    if (pinch) return true;
    if (fingerCount() === 2) {
      dropFirstFinger();
      var m = midpoint();
      pinch = { z: zoom, d: m.d, x: m.x, y: m.y };
      return true;
    }
    gestureCorners = pendingPolygon ? pendingPolygon.length : 0;
    return false;
  }
  function fingerMove(e) {
    if (!pinch || !fingers[e.pointerId]) return false;
    fingers[e.pointerId] = { x: e.clientX, y: e.clientY };
    if (fingerCount() === 2) {
      var m = midpoint(), box = $('canvas-box');
      setZoom(pinch.z * m.d / pinch.d, m.x, m.y);
      box.scrollLeft -= m.x - pinch.x;
      box.scrollTop -= m.y - pinch.y;
      pinch.x = m.x;
      pinch.y = m.y;
      pinch.z = zoom;
      pinch.d = m.d;
    }
    return true;
  }
  function fingerUp(e) {
    if (e.pointerType !== 'touch') return false;
    delete fingers[e.pointerId];
    if (!pinch) return false;
    if (!fingerCount()) pinch = null;
    return true;
  }

  canvas.addEventListener('pointerdown', function (e) {
    var sc = screen();
    if (!sc || e.button > 0) return;
    e.preventDefault();
    if (fingerDown(e)) return;
    lastPointerType = e.pointerType || 'mouse';
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    var p = place(e), h = handleSize();
    unrefuse();
    if (tool === 'crop') {
      var photo = sc.photo && photos[sc.photo.id];
      if (!photo) return;
      var L = cropLayout(photo), c = sc.crop;
      var px = (p.x * kScale - L.x) / L.s, py = (p.y * kScale - L.y) / L.s;
      var hp = h * kScale / L.s * 1.5;
      var corners = [[c.x, c.y], [c.x + c.w, c.y], [c.x, c.y + c.w * 0.75], [c.x + c.w, c.y + c.w * 0.75]];
      for (var i = 0; i < 4; i++) {
        if (near([px, py], corners[i], hp)) {
          drag = { kind: 'crop-corner', anchor: corners[3 - i], photo: photo, was: { x: c.x, y: c.y, w: c.w } };
          return;
        }
      }
      if (px >= c.x && py >= c.y && px <= c.x + c.w && py <= c.y + c.w * 0.75)
        drag = { kind: 'crop-move', from: [px, py], start: { x: c.x, y: c.y, w: c.w }, was: { x: c.x, y: c.y, w: c.w }, photo: photo };
      return;
    }
    if (tool === 'select') {
      var region = sc.regions[selected];
      if (region) {
        for (var s = 0; s < region.shapes.length; s++) {
          var shape = region.shapes[s], hs = handlesOf(shape);
          for (var k = 0; k < hs.length; k++) {
            if (near([p.x, p.y], hs[k], h)) {
              drag = { kind: 'handle', shape: shape, index: k };
              chosenCorner = shape.kind === 'polygon' ? { shape: shape, index: k } : null;
              showShapeButtons();
              scheduleRender();
              return;
            }
          }
          // A polygon's edge middles: dragging one puts a new corner there.
          var mids = midpointsOf(shape);
          for (var m = 0; m < mids.length; m++) {
            if (near([p.x, p.y], mids[m], h)) {
              shape.pts.splice(m + 1, 0, [snap(mids[m][0]), snap(mids[m][1])]);
              drag = { kind: 'handle', shape: shape, index: m + 1, added: true };
              chosenCorner = { shape: shape, index: m + 1 };
              showShapeButtons();
              scheduleRender();
              return;
            }
          }
        }
      }
      chosenCorner = null;
      showShapeButtons();
      var cell = cellAt(p);
      if (cell > 0 && cell <= sc.regions.length) {
        selected = cell - 1;
        drag = { kind: 'move', region: sc.regions[selected], from: p, start: copyShapes(sc.regions[selected]), moved: false };
      } else {
        selected = -1;
      }
      listRegions();
      scheduleRender();
      return;
    }
    if (tool === 'rect' || tool === 'ellipse') {
      var q = clampPoint(p);
      selected = -1;  // the fields are the new region's once it is there
      listRegions();
      drag = { kind: 'new', from: q, shape: { kind: tool, n: tool === 'rect' ? [q.x, q.y, 0, 0] : [q.x, q.y, 0, 0] } };
      return;
    }
    if (tool === 'polygon') {
      var pt = clampPoint(p);
      if (pendingPolygon && pendingPolygon.length >= 3 && near([pt.x, pt.y], pendingPolygon[0], h)) {
        finishPolygon();
        return;
      }
      var corner = [snap(pt.x), snap(pt.y)];
      if (!pendingPolygon) {
        pendingPolygon = [];
        selected = -1;  // no region's fields while a new one is drawn
      }
      var lastCorner = pendingPolygon[pendingPolygon.length - 1];
      if (!lastCorner || lastCorner[0] !== corner[0] || lastCorner[1] !== corner[1]) pendingPolygon.push(corner);
      showShapeButtons();
      listRegions();
      scheduleRender();
      return;
    }
    if (tool === 'brush' || tool === 'eraser') {
      var target = sc.regions[selected];
      if (!target) {
        if (tool === 'eraser') { refuse('choose the region to take cells off first'); return; }
        target = addRegion(null);
        if (!target) return;
        listRegions();
      }
      var mask = maskOf(target);
      if (mask) mask.cells = mask.cells.slice();  // the history keeps the cells before the stroke
      drag = { kind: 'paint', region: target, last: p };
      paint(target, p, p, tool === 'brush');
      scheduleRender();
    }
  });

  canvas.addEventListener('pointermove', function (e) {
    var sc = screen();
    if (!sc) return;
    if (fingerMove(e)) { e.preventDefault(); return; }
    var p = place(e);
    hover = p;
    if (!drag) {
      if (pendingPolygon || tool === 'brush' || tool === 'eraser') scheduleRender();
      return;
    }
    e.preventDefault();
    if (drag.kind === 'crop-move' || drag.kind === 'crop-corner') {
      var photo = drag.photo, L = cropLayout(photo);
      var px = (p.x * kScale - L.x) / L.s, py = (p.y * kScale - L.y) / L.s;
      var c = sc.crop;
      if (drag.kind === 'crop-move') {
        c.x = Math.max(0, Math.min(photo.w - c.w, drag.start.x + px - drag.from[0]));
        c.y = Math.max(0, Math.min(photo.h - c.w * 0.75, drag.start.y + py - drag.from[1]));
      } else {
        var a = drag.anchor;
        var w = Math.max(Math.abs(px - a[0]), Math.abs(py - a[1]) * 4 / 3);
        var left = px < a[0], up = py < a[1];
        var maxW = Math.min(left ? a[0] : photo.w - a[0], (up ? a[1] : photo.h - a[1]) * 4 / 3);
        w = Math.max(Math.min(40, maxW), Math.min(w, maxW));
        c.w = w;
        c.x = left ? a[0] - w : a[0];
        c.y = up ? a[1] - w * 0.75 : a[1];
      }
      scheduleRender();
      return;
    }
    if (drag.kind === 'new') {
      var q = clampPoint(p), f = drag.from;
      if (drag.shape.kind === 'rect') {
        drag.shape.n = [Math.min(f.x, q.x), Math.min(f.y, q.y), Math.abs(q.x - f.x), Math.abs(q.y - f.y)];
      } else {
        drag.shape.n = [(f.x + q.x) / 2, (f.y + q.y) / 2, Math.abs(q.x - f.x) / 2, Math.abs(q.y - f.y) / 2];
      }
      scheduleRender();
      return;
    }
    if (drag.kind === 'move') {
      var dx = snap(p.x - drag.from.x), dy = snap(p.y - drag.from.y);
      drag.moved = drag.moved || dx !== 0 || dy !== 0;
      var shifted = drag.start.map(function (sh) { return shiftShape(sh, dx, dy); });
      drag.region.shapes = shifted;
      scheduleRender();
      return;
    }
    if (drag.kind === 'handle') {
      drag.moved = true;
      reshape(drag.shape, drag.index, clampPoint(p));
      scheduleRender();
      return;
    }
    if (drag.kind === 'paint') {
      paint(drag.region, drag.last, p, tool === 'brush');
      drag.last = p;
      scheduleRender();
    }
  });

  function endDrag(e) {
    if (fingerUp(e)) return;
    if (!drag) return;
    var d = drag;
    drag = null;
    var sc = screen();
    if (d.kind === 'crop-move' || d.kind === 'crop-corner') {
      if (d.was.x === sc.crop.x && d.was.y === sc.crop.y && d.was.w === sc.crop.w) { scheduleRender(); return; }
      followCrop(sc, d.was, sc.crop);
      sc.picture = fit(d.photo, sc.crop);
      changed(true);
      return;
    }
    if (d.kind === 'new') {
      var n = d.shape.n.map(snap);
      if (n[2] >= 1 && n[3] >= 1) {
        if (addRegion({ kind: d.shape.kind, n: n })) changed(true);
      } else {
        scheduleRender();
      }
      return;
    }
    if (d.kind === 'move' && !d.moved) { scheduleRender(); return; }
    if (d.kind === 'handle' && !d.moved && !d.added) { scheduleRender(); return; }
    changed(d.kind === 'paint');
  }
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  canvas.addEventListener('pointerleave', function () { if (!drag) { hover = null; scheduleRender(); } });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // A tap near the picture's top edge stays on the picture: a phone's
  // browser moves a tap to the nearest thing that takes clicks, and the
  // picture is one too.
  canvas.addEventListener('click', function () {});

  // The regions stay on the things of the photograph when the crop changes
  // from `a` to `b` (both in the photograph's pixels): a point of the old
  // picture goes where the same point of the photograph is in the new one.
  function followCrop(sc, a, b) {
    var k = a.w / b.w, dx = (a.x - b.x) * kW / b.w, dy = (a.y - b.y) * kW / b.w;
    var tidy = function (v) { return Math.round(v * 100) / 100; };
    var pt = function (p) { return [tidy(p[0] * k + dx), tidy(p[1] * k + dy)]; };
    sc.regions.forEach(function (region) {
      region.shapes = region.shapes.map(function (sh) {
        if (sh.kind === 'rect' || sh.kind === 'ellipse') {
          var at = pt([sh.n[0], sh.n[1]]);
          return { kind: sh.kind, n: [at[0], at[1], tidy(sh.n[2] * k), tidy(sh.n[3] * k)] };
        }
        if (sh.kind === 'polygon') return { kind: 'polygon', pts: sh.pts.map(pt) };
        var cells = new Uint8Array(kW * kH);
        for (var y = 0; y < kH; y++) {
          for (var x = 0; x < kW; x++) {
            var ox = Math.floor((x + 0.5 - dx) / k), oy = Math.floor((y + 0.5 - dy) / k);
            if (ox >= 0 && oy >= 0 && ox < kW && oy < kH && sh.cells[oy * kW + ox]) cells[y * kW + x] = 1;
          }
        }
        return { kind: 'mask', cells: cells };
      });
    });
  }

  function shiftShape(sh, dx, dy) {
    if (sh.kind === 'rect') return { kind: 'rect', n: [sh.n[0] + dx, sh.n[1] + dy, sh.n[2], sh.n[3]] };
    if (sh.kind === 'ellipse') return { kind: 'ellipse', n: [sh.n[0] + dx, sh.n[1] + dy, sh.n[2], sh.n[3]] };
    if (sh.kind === 'polygon') return { kind: 'polygon', pts: sh.pts.map(function (p) { return [p[0] + dx, p[1] + dy]; }) };
    var cells = new Uint8Array(kW * kH), ix = Math.round(dx), iy = Math.round(dy);
    for (var y = 0; y < kH; y++) {
      for (var x = 0; x < kW; x++) {
        var sx = x - ix, sy = y - iy;
        if (sx >= 0 && sy >= 0 && sx < kW && sy < kH && sh.cells[sy * kW + sx]) cells[y * kW + x] = 1;
      }
    }
    return { kind: 'mask', cells: cells };
  }

  function reshape(sh, index, p) {
    var x = snap(p.x), y = snap(p.y);
    if (sh.kind === 'polygon') { sh.pts[index] = [x, y]; return; }
    if (sh.kind === 'rect') {
      var n = sh.n, x1 = n[0], y1 = n[1], x2 = n[0] + n[2], y2 = n[1] + n[3];
      if (index === 0 || index === 3) x1 = x; else x2 = x;
      if (index === 0 || index === 1) y1 = y; else y2 = y;
      sh.n = [Math.min(x1, x2), Math.min(y1, y2), Math.max(0.5, Math.abs(x2 - x1)), Math.max(0.5, Math.abs(y2 - y1))];
      return;
    }
    if (sh.kind === 'ellipse') {
      if (index < 2) sh.n[2] = Math.max(0.5, Math.abs(x - sh.n[0]));
      else sh.n[3] = Math.max(0.5, Math.abs(y - sh.n[1]));
    }
  }

  // --- the panels -------------------------------------------------------------

  function setTool(name) {
    if (pendingPolygon && name !== 'polygon') finishPolygon();
    tool = name;
    document.querySelectorAll('#tools [data-tool]').forEach(function (b) {
      b.setAttribute('aria-pressed', b.dataset.tool === name ? 'true' : 'false');
    });
    var hints = {
      select: 'Tap or click a region to choose it; drag it to move it, drag its white handles to reshape it.',
      polygon: 'Click each corner in turn; click the first corner (or Finish shape) to close the polygon.',
      rect: 'Drag from one corner of the thing to the opposite corner.',
      ellipse: 'Drag across the box the ellipse fills.',
      brush: 'Paint over the thing: the chosen region grows (with none chosen, a new region starts).',
      eraser: 'Paint over the chosen region\'s painted cells to take them off.',
      crop: 'Drag the frame to choose the part of the photograph the game shows; drag a corner to make it larger or smaller.'
    };
    $('tool-hint').textContent = hints[name];
    scheduleRender();
  }
  document.querySelectorAll('#tools [data-tool]').forEach(function (b) {
    b.addEventListener('click', function () { setTool(b.dataset.tool); });
  });
  $('finish-shape').addEventListener('click', finishPolygon);
  $('cancel-shape').addEventListener('click', cancelShape);
  $('remove-corner').addEventListener('click', removeCorner);
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  $('notice-undo').addEventListener('click', undo);
  canvas.addEventListener('dblclick', function (e) {
    // A double click on a polygon's corner takes it off.
    if (tool !== 'select' || !chosenCorner) return;
    var p = place(e), c = chosenCorner.shape.pts[chosenCorner.index];
    if (c && near([p.x, p.y], c, handleSize())) removeCorner();
  });

  function thumbnail(sc) {
    var c = document.createElement('canvas');
    c.width = kW;
    c.height = kH;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(sc.picture), kW, kH), 0, 0);
    return c;
  }

  function listScreens() {
    var list = $('screen-list');
    list.textContent = '';
    $('no-screens').hidden = project.screens.length > 0;
    project.screens.forEach(function (sc, s) {
      var li = document.createElement('li');
      li.className = s === current ? 'chosen' : '';
      li.dataset.screen = String(s);
      li.appendChild(thumbnail(sc));
      var row = document.createElement('div');
      row.className = 'row';
      var label = document.createElement('span');
      label.textContent = 'Screen ' + (s + 1);
      row.appendChild(label);
      var button = function (text, title, f) {
        var b = document.createElement('button');
        b.type = 'button';
        b.textContent = text;
        b.title = title;
        b.addEventListener('click', function (e) { e.stopPropagation(); f(); });
        row.appendChild(b);
      };
      if (s > 0) button('\u2191', 'Play it earlier', function () { moveScreen(s, s - 1); });
      if (s < project.screens.length - 1) button('\u2193', 'Play it later', function () { moveScreen(s, s + 1); });
      button('\u2715', 'Remove this screen', function () {
        if (!window.confirm('Remove screen ' + (s + 1) + ' with its regions and clues?')) return;
        project.screens.splice(s, 1);
        current = Math.min(current, project.screens.length - 1);
        selected = -1;
        problems = {};
        changed(true);
        listLevelTexts();
        notice('Removed screen ' + (s + 1) + '.');
      });
      li.appendChild(row);
      li.addEventListener('click', function () { chooseScreen(s); });
      list.appendChild(li);
    });
  }
  function moveScreen(from, to) {
    var sc = project.screens.splice(from, 1)[0];
    project.screens.splice(to, 0, sc);
    current = to;
    problems = {};
    changed(true);
    listLevelTexts();
  }
  function chooseScreen(s) {
    if (pendingPolygon) finishPolygon();
    current = s;
    selected = -1;
    listScreens();
    listRegions();
    listLevelTexts();
    scheduleRender();
  }

  function listRegions() {
    var sc = screen();
    var list = $('region-list');
    list.textContent = '';
    $('no-region').hidden = !!(sc && sc.regions.length) || !!pendingPolygon;
    $('drawing-region').hidden = !pendingPolygon;
    if (!sc) { $('region-detail').hidden = true; return; }
    sc.regions.forEach(function (region, r) {
      var li = document.createElement('li');
      li.className = r === selected ? 'chosen' : '';
      li.dataset.region = String(r);
      var sw = document.createElement('span');
      sw.className = 'swatch';
      sw.style.background = regionColour(r);
      var name = document.createElement('span');
      name.className = 'name';
      name.textContent = r + ' ' + region.name;
      var note = document.createElement('span');
      note.className = 'note';
      li.appendChild(sw);
      li.appendChild(name);
      li.appendChild(note);
      li.addEventListener('click', function () {
        if (pendingPolygon) finishPolygon();
        selected = r;
        chosenCorner = null;
        showShapeButtons();
        listRegions();
        scheduleRender();
      });
      list.appendChild(li);
    });
    updateRegionNotes();
    showRegion();
  }

  function updateRegionNotes() {
    var sc = screen();
    if (!sc) return;
    var bad = problems[current] || {};
    document.querySelectorAll('#region-list li').forEach(function (li) {
      var r = Number(li.dataset.region), region = sc.regions[r];
      if (!region) return;
      var note = li.querySelector('.note');
      var pixels = shown && shown.pixels[r];
      var partner = partnerOf(sc, region);
      var also = alsoFor(sc, region).map(function (to) { return '"' + to.name + '"'; });
      var text = bad[r] ? 'check: ' + bad[r] : partner ? 'with "' + partner.name + '"' :
        !clueAsked(region) && !also.length ? 'no clue' : pixels === 0 ? 'no pixel' : '';
      if (!bad[r] && also.length) text += (text ? ', ' : '') + 'also for ' + also.join(', ');
      note.textContent = text;
      note.className = 'note' + (bad[r] || pixels === 0 ? ' bad' : '');
      li.querySelector('.name').textContent = r + ' ' + region.name;
    });
  }

  // --- typing -----------------------------------------------------------------

  // What phone and Mac keyboards type in place of the plain forms the
  // game's character set has.
  var kPlainForms = {
    '\u2018': "'", '\u2019': "'", '\u201a': "'", '\u201b': "'", '\u2032': "'", '\u00b4': "'", '\u0060': "'",
    '\u201c': '"', '\u201d': '"', '\u201e': '"', '\u201f': '"', '\u2033': '"',
    '\u2010': '-', '\u2011': '-', '\u2012': '-', '\u2013': '-', '\u2014': '-', '\u2015': '-', '\u2212': '-',
    '\u2026': '...', '\u00a0': ' ', '\u2007': ' ', '\u2009': ' ', '\u202f': ' ', '\t': ' '
  };
  var kindOk = {};
  // The text in the game's letters: plain forms put in, and each letter it
  // has no form for left out and named (`dropped`).
  function plainText(text) {
    var out = '', dropped = [];
    Array.from(text).forEach(function (c) {
      c = kPlainForms[c] || c;
      if (c.length === 1 && c >= ' ' && c <= '~') { out += c; return; }
      if (kindOk[c] === undefined) kindOk[c] = c.length <= 3 && judge(c, 40, false) === '';
      if (kindOk[c]) out += c; else if (dropped.indexOf(c) < 0) dropped.push(c);
    });
    return { text: out, dropped: dropped };
  }
  function droppedText(dropped) {
    var shown = dropped.map(function (c) {
      return /^[\u0000-\u001f\u200b-\u200f\ufe00-\ufe0f]$/.test(c) ? 'U+' + c.codePointAt(0).toString(16).toUpperCase() : c;
    });
    return (shown.length === 1 ? '"' + shown[0] + '" is' : '"' + shown.join('", "') + '" are') +
      ' not in the game\'s letters (the PC\'s own set: plain letters, accented ones like é and ñ, no emoji), so ' +
      (shown.length === 1 ? 'it was' : 'they were') + ' left out';
  }

  // Lines of at most `width`: a line that grows past it gives its last words
  // to the start of the next line (`grow`: as a line of their own); null when
  // the last of `count` lines would run over. `cut`: where line `from` was cut.
  function flow(lines, from, width, count, grow) {
    lines = lines.slice();
    var cut = -1;
    for (var i = from; i < lines.length; i++) {
      var line = lines[i];
      if (line.length <= width) continue;
      var at = line.lastIndexOf(' ', width), head, tail;
      if (at > 0) { head = line.slice(0, at); tail = line.slice(at + 1); } else { head = line.slice(0, width); tail = line.slice(width); }
      if (i === from) cut = head.length + (at > 0 ? 1 : 0);
      if (grow || i + 1 >= lines.length) {
        if (lines.length >= count) return null;
        lines.splice(i + 1, 0, tail);
      } else {
        lines[i + 1] = tail + (lines[i + 1] ? ' ' + lines[i + 1] : '');
      }
      lines[i] = head;
    }
    return { lines: lines, cut: cut };
  }

  // A note beside a field: why something typed was refused or changed.
  function fieldNote(anchor, text) {
    if (anchor.closest('header')) {  // the header keeps its height: said under the picture
      anchor.classList.toggle('bad', !!text);
      if (text) refuse(text); else unrefuse();
      return;
    }
    var note = anchor.nextElementSibling;
    if (!note || !note.classList.contains('field-note')) {
      if (!text) return;
      note = document.createElement('p');
      note.className = 'field-note';
      note.setAttribute('role', 'alert');
      anchor.parentNode.insertBefore(note, anchor.nextSibling);
    }
    note.textContent = text;
    note.hidden = !text;
    anchor.classList.toggle('bad', !!text);
  }

  // Fields holding one text of `count` lines of at most `width` each (one
  // field for a short text: the code, the title, a name). Typing is taken
  // as a parent types it: curly quotes, dashes and ellipses in their plain
  // forms, a letter the game cannot show left out and said, a full line's
  // last word carried to the next; refused only when all lines are full.
  function lineFields(inputs, anchor, what, width, get, set, keyOf, extra) {
    inputs.forEach(function (input, i) {
      input.value = get()[i] || '';
      input.addEventListener('input', function () {
        var lines = get().slice();
        while (lines.length < inputs.length) lines.push('');
        var typed = plainText(input.value);
        var caret = input.selectionStart === null ? typed.text.length : Math.min(typed.text.length,
          plainText(input.value.slice(0, input.selectionStart)).text.length);
        lines[i] = typed.text;
        var why = typed.dropped.length ? droppedText(typed.dropped) : '';
        var flowed = flow(lines, i, width, inputs.length, false);
        var extraWhy = flowed ? extra && extra(flowed.lines[i]) : '';
        if (!flowed || extraWhy) {
          input.value = get()[i] || '';
          fieldNote(anchor, what + ': ' + (extraWhy || (inputs.length > 1
            ? 'all ' + inputs.length + ' lines are full (' + width + ' letters each, the width of the box the game shows it in)'
            : 'at most ' + width + ' letters fit')));
          return;
        }
        inputs.forEach(function (other, k) { if (k !== i) other.value = flowed.lines[k] || ''; });
        input.value = flowed.lines[i];
        fieldNote(anchor, why ? what + ': ' + why : '');
        var at = i;
        if (flowed.cut >= 0 && caret > flowed.cut - 1 && i + 1 < inputs.length) { at = i + 1; caret -= flowed.cut; }
        var target = inputs[at];
        if (target !== input) target.focus();
        try { target.setSelectionRange(Math.max(0, caret), Math.max(0, caret)); } catch (e) {}
        set(flowed.lines.slice(0, inputs.length));
        changed(false, keyOf());
      });
    });
  }
  function oneField(input, what, width, get, set, extra) {
    lineFields([input], input.closest('label') || input, what, width, function () { return [get()]; },
      function (lines) { set(lines[0]); }, function () { return what + '@' + current + ':' + selected; }, extra);
  }

  var shownRegion = null;
  function showRegion() {
    var sc = screen(), region = sc && sc.regions[selected];
    var detail = $('region-detail');
    detail.hidden = !region || !!pendingPolygon;
    var another = region !== shownRegion;
    shownRegion = region;
    if (!region) return;
    if (another && !detail.hidden) window.requestAnimationFrame(bringCluesIntoSheet);
    var name = $('region-name');
    var fresh = name.cloneNode(true);
    name.parentNode.replaceChild(fresh, name);
    oneField(fresh, 'The name', 40, function () { return region.name; }, function (v) { region.name = v; }, function (v) {
      var other = sc.regions.findIndex(function (r, k) { return k !== selected && r.name === v; });
      return other >= 0 && v !== '' ? '"' + v + '" is already the name of another region' : '';
    });
    var fields = $('clue-fields');
    fields.textContent = '';
    // Several regions for one thing: this one found with another's clue.
    var partner = partnerOf(sc, region);
    var choice = document.createElement('label');
    choice.textContent = 'Found with ';
    var pick = document.createElement('select');
    pick.id = 'region-with';
    var own = document.createElement('option');
    own.value = '';
    own.textContent = 'its own clue';
    pick.appendChild(own);
    var hasPartners = sc.regions.some(function (other) { return partnerOf(sc, other) === region; });
    sc.regions.forEach(function (other) {
      if (other === region || partnerOf(sc, other) || other.with || hasPartners) return;
      var o = document.createElement('option');
      o.value = other.id;
      o.textContent = 'the clue of "' + other.name + '"';
      pick.appendChild(o);
    });
    pick.value = partner ? partner.id : '';
    pick.addEventListener('change', function () {
      region.with = pick.value || null;
      changed(true);
    });
    choice.appendChild(pick);
    fields.appendChild(choice);
    alsoChoice(sc, region, partner, fields);
    if (partner) {
      var note = document.createElement('p');
      note.className = 'hint';
      note.textContent = 'A click on this region counts as a find for the clue of "' + partner.name + '" (its other part): its text is written there.';
      fields.appendChild(note);
      return;
    }
    for (var k = 0; k < 4; k++) {
      var set = document.createElement('fieldset');
      var legend = document.createElement('legend');
      legend.textContent = 'Clue on level ' + k + (k === 0 ? ' (played first)' : k === 3 ? ' (the hardest)' : '');
      set.appendChild(legend);
      var inputs = [];
      for (var line = 0; line < 3; line++) {
        var input = document.createElement('input');
        input.dataset.level = String(k);
        input.dataset.line = String(line);
        input.placeholder = line === 0 ? (k === 0 ? 'what to find, e.g. "The red kite"' : 'a harder clue, or a hint') : 'line ' + (line + 1);
        input.spellcheck = false;
        input.autocomplete = 'off';
        set.appendChild(input);
        inputs.push(input);
      }
      fields.appendChild(set);
      (function (k) {
        lineFields(inputs, set, 'The clue on level ' + k, kBoxColumns, function () { return region.clue[k]; },
          function (lines) { region.clue[k] = lines; }, function () { return 'clue ' + k + '@' + current + ':' + selected; });
      })(k);
      if (k === 0) {
        var same = document.createElement('button');
        same.type = 'button';
        same.id = 'same-clue';
        same.textContent = 'Same clue on every level';
        same.title = 'Copy this clue to the levels that have none yet, as a start to make them harder';
        same.addEventListener('click', function () {
          if (!hasText(region.clue[0])) { notice('Write the clue on level 0 first.'); return; }
          var filled = 0;
          for (var j = 1; j < 4; j++) {
            if (hasText(region.clue[j])) continue;
            region.clue[j] = region.clue[0].slice();
            filled++;
          }
          changed(false);
          showRegion();
          notice(filled ? 'Level 0\'s clue copied to ' + filled + ' level' + (filled > 1 ? 's' : '') +
            ' that had none: the later levels are played after it, so make them harder.' : 'Every level has a clue already.');
        });
        fields.appendChild(same);
      }
    }
  }

  // A region in other things' clues too: one tick for each clue it counts for.
  function alsoChoice(sc, region, partner, fields) {
    var others = sc.regions.filter(function (to) { return to !== region && to !== partner && !partnerOf(sc, to); });
    if (!others.length) return;
    var set = document.createElement('fieldset');
    set.id = 'region-also';
    var legend = document.createElement('legend');
    legend.textContent = 'Also a find for';
    set.appendChild(legend);
    others.forEach(function (to) {
      var label = document.createElement('label');
      var tick = document.createElement('input');
      tick.type = 'checkbox';
      tick.dataset.region = to.id;
      tick.checked = (region.also || []).indexOf(to.id) >= 0;
      tick.addEventListener('change', function () {
        var also = (region.also || []).filter(function (id) { return id !== to.id; });
        if (tick.checked) also.push(to.id);
        region.also = also;
        changed(true);
      });
      label.appendChild(tick);
      label.appendChild(document.createTextNode(' the clue of "' + to.name + '"' + (clueAsked(to) ? '' : ' (none written yet)')));
      set.appendChild(label);
    });
    var hint = document.createElement('p');
    hint.className = 'hint';
    hint.textContent = 'A click on this region also counts when the game asks that clue (an eye for "both eyes" and for "the left eye").';
    set.appendChild(hint);
    fields.appendChild(set);
  }

  // A region just drawn or chosen on a phone: the sheet (not the page, so
  // the picture stays put) scrolls until its first clue field shows.
  function bringCluesIntoSheet() {
    var sheet = $('regions'), field = document.querySelector('#clue-fields input[data-level="0"]');
    if (!phone.matches || !field) return;
    var below = field.getBoundingClientRect().bottom - sheet.getBoundingClientRect().bottom;
    if (below > 0) sheet.scrollTop += below + 8;
  }

  // On a phone the regions' sheet lies over the bottom of the page: it
  // starts below the messages under the picture, covering none of them
  // while there is room (the picture never moves for it).
  var phone = window.matchMedia('(max-width: 700px)');
  function fitSheet() {
    var sheet = $('regions');
    if (!phone.matches) { sheet.style.maxHeight = ''; return; }
    var free = window.innerHeight - $('messages').getBoundingClientRect().bottom - 4;
    var height = Math.round(Math.max(free, window.innerHeight * 0.25)) + 'px';
    if (sheet.style.maxHeight === height) return;
    sheet.style.maxHeight = height;
    bringCluesIntoSheet();
  }
  if (window.ResizeObserver) new ResizeObserver(fitSheet).observe($('messages'));
  window.addEventListener('resize', fitSheet);
  window.addEventListener('scroll', fitSheet, { passive: true });
  phone.addEventListener('change', fitSheet);
  fitSheet();

  $('region-delete').addEventListener('click', function () {
    var sc = screen();
    if (!sc || !sc.regions[selected]) return;
    var gone = sc.regions.splice(selected, 1)[0];
    selected = -1;
    problems = {};
    changed(true);
    notice('Deleted the region "' + gone.name + '"' + (clueAsked(gone) ? ' with its clues' : '') + '.');
  });

  function listLevelTexts() {
    var box = $('level-fields');
    box.textContent = '';
    var sc = screen();
    $('level-texts-title').textContent = sc ? 'Screen ' + (current + 1) + ': texts before and after each level' :
      'Texts before and after each level';
    if (!sc) return;
    for (var level = 0; level < 4; level++) (function (k) {
      ['intro', 'closing'].forEach(function (part) {
        var set = document.createElement('fieldset');
        var legend = document.createElement('legend');
        var what = 'Screen ' + (current + 1) + ', level ' + k + ': ' + (part === 'intro' ? 'before it is played' : 'after it');
        legend.textContent = what;
        set.appendChild(legend);
        var inputs = [];
        for (var line = 0; line < 4; line++) {
          var input = document.createElement('input');
          input.dataset.level = String(k);
          input.dataset.part = part;
          input.dataset.line = String(line);
          input.spellcheck = false;
          set.appendChild(input);
          inputs.push(input);
        }
        box.appendChild(set);
        lineFields(inputs, set, what, kBoxColumns, function () { return sc.levels[k][part]; },
          function (lines) { sc.levels[k][part] = lines; }, function () { return part + k + '@' + current; });
      });
    })(level);
  }

  function setFields() {
    ['game-code', 'game-title'].forEach(function (id) {
      var old = $(id), input = old.cloneNode(true);
      old.parentNode.replaceChild(input, old);
      var code = id === 'game-code';
      oneField(input, code ? 'The game\'s code' : 'The title', code ? kCodeLimit : kTitleLimit,
        function () { return code ? project.code : project.title; },
        function (v) { if (code) project.code = v; else project.title = v; });
    });
    // The information page: lines as the game draws them on its page, a full
    // line's last word put on a line of its own after it.
    var old = $('info-lines'), info = old.cloneNode(true);
    old.parentNode.replaceChild(info, old);
    info.value = project.info.join('\n');
    info.addEventListener('input', function () {
      var caret = info.selectionStart;
      var dropped = [];
      var lines = info.value.replace(/\r/g, '').split('\n').map(function (line) {
        var typed = plainText(line);
        typed.dropped.forEach(function (c) { if (dropped.indexOf(c) < 0) dropped.push(c); });
        return typed.text;
      });
      var flowed = { lines: lines };
      for (var i = 0; flowed && i < flowed.lines.length; i++) flowed = flow(flowed.lines, i, kInfoColumns, kInfoLines, true);
      var tooMany = flowed && flowed.lines.length > kInfoLines;
      if (!flowed || tooMany) {
        info.value = project.info.join('\n');
        fieldNote(info, 'The information page: all ' + kInfoLines + ' lines are full (' + kInfoColumns +
          ' letters each, the width of the page the game shows)');
        return;
      }
      var text = flowed.lines.join('\n');
      if (text !== info.value) {
        info.value = text;
        try { info.setSelectionRange(caret, caret); } catch (e) {}
      }
      fieldNote(info, dropped.length ? 'The information page: ' + droppedText(dropped) : '');
      project.info = text === '' ? [] : flowed.lines;
      changed(false, 'info');
    });
  }

  // --- play, check, downloads ---------------------------------------------------

  function fileBase() {
    var base = (project.code || '').toLowerCase().replace(/[^a-z0-9]/g, '').slice(0, 8);
    return base || 'studio';
  }
  var download = window.SnaphitDownload;  // download.js, the game page's
  function builtOrSaid() {
    if (!project.screens.length) { refuse('there is no screen yet: add photos first'); return null; }
    var made = build();
    var stops = ownProblems();
    if (!stops.length) stops = made.errors.map(function (e) { return plainMessage(e, made.manifest.clueRegions); });
    if (stops.length || !made.bytes) {
      refuse('the game cannot be played yet: ' + stops.map(function (p) { return p.text; }).join('; '));
      return null;
    }
    unrefuse();
    return made;
  }
  // Publish, Share and the folder for a website (studio-publish.js) take
  // the game as it stands from here.
  window.SnaphitStudioGame = {
    built: builtOrSaid,
    fileBase: fileBase,
    title: function () { return project.title || ''; }
  };
  function overlay() {
    if (overlayBytes) return Promise.resolve(overlayBytes);
    return fetch('studio-overlay.ovl').then(function (r) { return r.ok ? r.arrayBuffer() : new ArrayBuffer(0); })
      .then(function (b) { overlayBytes = new Uint8Array(b); return overlayBytes; }, function () { return new Uint8Array(0); });
  }

  $('download-game').addEventListener('click', function () {
    var made = builtOrSaid();
    if (made) download(made.bytes, fileBase() + '.snp', 'application/octet-stream');
  });

  $('download-project').addEventListener('click', function () {
    if (!project.screens.length) { refuse('there is no screen yet: add photos first'); return; }
    var made = manifest();
    var files = [{ name: kGameName, bytes: new TextEncoder().encode(made.text) }];
    // Beside what the build reads: the photographs and their crops, so that
    // the project opened again can be cropped again.
    var studio = { format: 'snaphit-studio', version: 1, screens: [] };
    var photoFiles = project.screens.map(function (sc, s) {
      if (!sc.photo) { studio.screens.push({}); return Promise.resolve(); }
      var ext = (/\.(png|jpe?g)$/i.exec(sc.photo.name || '') || ['', 'png'])[1].toLowerCase();
      var name = 'photos/screen-' + (s + 1) + '.' + ext;
      studio.screens.push({ photo: name, name: sc.photo.name, crop: sc.crop });
      return StudioFiles.loadPhoto(sc.photo.id).then(function (rec) {
        if (!rec) { delete studio.screens[s].photo; return; }
        return rec.blob.arrayBuffer().then(function (b) { files.push({ name: name, bytes: new Uint8Array(b) }); });
      }, function () { delete studio.screens[s].photo; });
    });
    Promise.all(pictures().map(function (p) {
      return StudioFiles.png(p.rgba, kW, kH, p.alpha).then(function (bytes) { files.push({ name: p.name, bytes: bytes }); });
    }).concat(photoFiles)).then(function () {
      files.push({ name: kStudioName, bytes: new TextEncoder().encode(JSON.stringify(studio, null, 2) + '\n') });
      files.sort(function (a, b) { return a.name === kGameName ? -1 : b.name === kGameName ? 1 : a.name < b.name ? -1 : 1; });
      download(StudioFiles.zip(files), fileBase() + '-project.zip', 'application/zip');
    });
  });

  $('play').addEventListener('click', function () {
    var made = builtOrSaid();
    if (!made) return;
    if (pendingPolygon) finishPolygon();
    window.snaphitStudioPlay = { game: made.bytes, name: fileBase() + '.snp', ended: function () { closePlayer(); } };
    var frame = document.createElement('iframe');
    frame.title = 'The game';
    frame.src = 'studio-play.html';
    $('player-frame').textContent = '';
    $('player-frame').appendChild(frame);
    $('player').hidden = false;
    frame.addEventListener('load', function () { frame.focus(); });
  });
  function closePlayer() {
    $('player-frame').textContent = '';
    $('player').hidden = true;
    window.snaphitStudioPlay = null;
    scheduleRender();
  }
  $('player-back').addEventListener('click', closePlayer);

  $('check').addEventListener('click', function () {
    if (!project.screens.length) { refuse('there is no screen yet: add photos first'); return; }
    var made = build();
    var lines = [];
    problems = {};
    var mark = function (s, r, text) {
      if (r === undefined || r < 0) return;
      (problems[s] = problems[s] || {})[r] = problems[s][r] || text;
    };
    var finish = function () {
      regionsUnasked().forEach(function (w) { lines.push({ text: w.text, kind: 'warn', s: w.s, r: w.r }); });
      var list = $('report-lines');
      list.textContent = '';
      lines.forEach(function (l) {
        var li = document.createElement('li');
        li.textContent = l.text;
        li.className = l.kind || '';
        if (l.s !== undefined) li.addEventListener('click', function () {
          chooseScreen(l.s);
          if (l.r !== undefined && l.r >= 0) { selected = l.r; listRegions(); }
          scheduleRender();
        });
        list.appendChild(li);
      });
      var warned = lines.filter(function (l) { return l.kind === 'warn'; }).length;
      $('report-summary').textContent = lines.some(function (l) { return l.kind === 'bad'; }) ? '' :
        warned ? warned + (warned === 1 ? ' warning' : ' warnings') + ': the game plays, but look at ' + (warned === 1 ? 'it' : 'them') + '.' : '';
      $('report').hidden = false;
      listRegions();
      scheduleRender();
    };
    var plain = function (text, kind) {
      var p = plainMessage(text, made.manifest.clueRegions);
      lines.push({ text: p.text, kind: kind, s: p.s });
    };
    var stops = ownProblems();
    if (stops.length || made.errors.length || !made.bytes) {
      stops.forEach(function (p) { lines.push({ text: p.text, kind: 'bad', s: p.s, r: p.r }); });
      if (!stops.length) made.errors.forEach(function (e) { plain(e, 'bad'); });
      finish();
      return;
    }
    made.warnings.filter(ownWarning).forEach(function (w) { plain(w, 'warn'); });
    overlay().then(function (ovl) {
      withBytes(made.bytes, function (g) {
        withBytes(ovl, function (o) { M._studio_check(g, made.bytes.length, o, ovl.length); });
      });
      var report = outJson();
      report.errors.forEach(function (e) { plain(e, 'bad'); });
      report.warnings.filter(ownWarning).forEach(function (w) { plain(w, 'warn'); });
      report.playtest.forEach(function (text) {
        if (!ownWarning(text)) return;
        var m = /^\s*screen (\d+), level (\d+), clue (-?\d+): (.*)$/.exec(text);
        var p = plainMessage(text, made.manifest.clueRegions);
        if (m) {
          var s = Number(m[1]) - 1, order = made.manifest.clueRegions[s] || [], r = order[Number(m[3])];
          mark(s, r, m[4]);
          lines.push({ text: p.text, kind: 'bad', s: s, r: r });
        } else {
          lines.push({ text: p.text, kind: /^FAILED/.test(text) ? 'bad' : '' });
        }
      });
      var seen = {};
      lines = lines.filter(function (l) { var k = l.kind + l.text; if (seen[k]) return false; seen[k] = true; return true; });
      lines.unshift({ text: report.passed ? 'The play-test found nothing wrong.' : 'The play-test found problems:', kind: report.passed ? '' : 'bad' });
      finish();
    });
  });
  $('report-close').addEventListener('click', function () { $('report').hidden = true; });

  $('add-photos').addEventListener('click', function () { $('photo-input').click(); });
  $('photo-input').addEventListener('change', function () {
    var files = this.files;
    addPhotos(files).then(function () { $('photo-input').value = ''; });
  });
  $('open-game').addEventListener('click', function () { $('game-input').click(); });
  $('game-input').addEventListener('change', function () {
    var f = this.files[0];
    if (f) (/\.zip$/i.test(f.name) ? openProject(f) : openGame(f)).then(function () { $('game-input').value = ''; });
  });
  $('new-game').addEventListener('click', function () {
    if (project.screens.length && !window.confirm('Start a new game? The one in the studio is dropped (download it first to keep it).')) return;
    replaceProject(blankProject());
  });

  document.addEventListener('dragover', function (e) { e.preventDefault(); document.body.classList.add('dropping'); });
  document.addEventListener('dragleave', function () { document.body.classList.remove('dropping'); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    document.body.classList.remove('dropping');
    if (e.dataTransfer && e.dataTransfer.files.length) addPhotos(e.dataTransfer.files);
  });

  document.addEventListener('keydown', function (e) {
    if (!$('player').hidden) return;
    var typing = /^(INPUT|TEXTAREA)$/.test((e.target && e.target.tagName) || '');
    var key = (e.key || '').toLowerCase();
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (key === 'z' || key === 'y')) {
      // The studio's own history, in a field too: a field's own undo
      // would not know the refusals and the wrapping.
      e.preventDefault();
      if (key === 'y' || e.shiftKey) redo(); else undo();
      return;
    }
    if (e.key === 'Escape' && pendingPolygon) { cancelShape(); return; }
    if (e.key === 'Enter' && pendingPolygon && !typing) { finishPolygon(); return; }
    if (e.key === 'Backspace' && pendingPolygon && !typing) { e.preventDefault(); removeCorner(); return; }
    if ((e.key === 'Delete' || e.key === 'Backspace') && !typing && screen() && screen().regions[selected]) {
      e.preventDefault();
      if (chosenCorner && chosenCorner.shape.kind === 'polygon' && chosenCorner.shape.pts.length > 3) removeCorner();
      else $('region-delete').click();
    }
  });

  // --- start ----------------------------------------------------------------------

  // The game page's worker keeps the studio too, so that it opens offline
  // once it has been opened here.
  function keepOffline() {
    var sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return;
    sw.register('sw.js').then(function () { return sw.ready; }).then(function (reg) {
      if (reg.active) reg.active.postMessage('store-studio');
    }).catch(function (e) { console.warn('studio: no offline copy: ' + (e && e.message || e)); });
  }

  function start(loaded) {
    project = loaded && loaded.version === 1 ? loaded : blankProject();
    current = project.screens.length ? 0 : -1;
    setFields();
    listScreens();
    listRegions();
    listLevelTexts();
    setTool('select');
    forget();
    // Photographs no screen uses (a screen removed, a new game) go once the
    // history that could bring them back is gone with the last visit.
    StudioFiles.prunePhotos(project.screens.map(function (sc) { return sc.photo && sc.photo.id; })
      .filter(Boolean)).catch(function () {});
    showStatus();
    render();
    document.body.dataset.ready = 'true';
    keepOffline();
  }

  SnaphitStudio().then(function (module) {
    M = module;
    return StudioFiles.loadProject().then(function (stored) {
      storedRev = stored.rev;
      start(stored.project);
    }, function (e) {
      storageOk = false;
      console.warn('studio: storage: ' + (e && e.message || e));
      start(null);
    });
  }, function () {
    $('status').textContent = 'This browser cannot run the studio (it needs WebAssembly).';
  });
})();
