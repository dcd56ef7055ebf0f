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
  var kBoxColumns = 25, kLineLimit = 40, kCodeLimit = 5, kTitleLimit = 18, kInfoLines = 16;
  var kGameName = 'game.json';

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

  function hasText(lines) { return lines.some(function (l) { return l !== ''; }); }
  function clueAsked(region) { return region.clue.some(hasText); }
  function upToLast(lines) {
    var n = lines.length;
    while (n > 0 && lines[n - 1] === '') n--;
    return lines.slice(0, n);
  }
  var snap = function (v) { return Math.round(v * 2) / 2; };

  function pictureName(s) { return 'screen-' + (s + 1) + '.png'; }
  function maskName(s, r) { return 'screen-' + (s + 1) + '-region-' + (r + 1) + '.png'; }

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
        if (!clueAsked(region)) return;
        order.push(r);
        clues.push({ regions: [region.name], text: region.clue.map(upToLast) });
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

  // (The page says on its body whether all of the work is stored.)
  var saving = false, saveAgain = false, storageOk = true;
  function save() {
    document.body.dataset.saved = 'false';
    if (saving) { saveAgain = true; return; }
    saving = true;
    StudioFiles.saveProject(project).then(function () {
      storageOk = true;
    }, function (e) {
      storageOk = false;
      console.warn('studio: storage: ' + (e && e.message || e));
      showStatus();
    }).then(function () {
      saving = false;
      if (saveAgain) { saveAgain = false; save(); } else if (storageOk) document.body.dataset.saved = 'true';
    });
  }

  var statusTimer = 0;
  function changed(structure) {
    save();
    if (structure) { listScreens(); listRegions(); }
    else updateRegionNotes();
    scheduleRender();
    clearTimeout(statusTimer);
    statusTimer = setTimeout(showStatus, 250);
  }

  function showStatus() {
    var status = $('status');
    status.className = '';
    if (!project.screens.length) {
      status.textContent = 'Add photos to begin.' + (storageOk ? '' : ' This browser keeps nothing of the work: download it.');
      return;
    }
    var made = build();
    var keep = storageOk ? 'Kept in this browser.' : 'This browser could not keep the work: download the project.';
    if (made.errors.length) {
      status.className = 'bad';
      status.textContent = 'Not ready to play yet: ' + made.errors[0].replace(/^game\.json: /, '') +
        (made.errors.length > 1 ? ' (and ' + (made.errors.length - 1) + ' more)' : '') + ' ' + keep;
    } else {
      status.className = 'good';
      status.textContent = 'Ready to play: ' + project.screens.length + ' screen(s), ' + made.bytes.length +
        ' bytes' + (made.warnings.length ? ', ' + made.warnings.length + ' warning(s) (Check lists them)' : '') + '. ' + keep;
    }
  }

  function refuse(text) {
    var r = $('refusal');
    r.textContent = 'Refused: ' + text;
    r.hidden = false;
  }
  function unrefuse() { $('refusal').hidden = true; }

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
      return decode(file).then(function (photo) {
        var id = newId('photo-');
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
        gs.clues.forEach(function (clue) {
          if (regions.length >= kMaxRegions) return;
          var m = maskFor(function (r) { return clue.regions.indexOf(r) >= 0 && !taken[r]; });
          clue.regions.forEach(function (r) { taken[r] = 1; });
          if (!m) return;
          regions.push({ id: 'r' + (next.nextId++), name: uniqueName(regions, 'region-' + clue.regions[0]),
            shapes: [{ kind: 'mask', cells: m }], clue: clue.text.map(function (l) { return l.slice(0, 3); }) });
        });
        for (var r = 0; r < 255 && regions.length < kMaxRegions; r++) {
          if (taken[r]) continue;
          var m = maskFor(function (k) { return k === r; });
          if (m) regions.push({ id: 'r' + (next.nextId++), name: uniqueName(regions, 'region-' + r),
            shapes: [{ kind: 'mask', cells: m }], clue: blankClue() });
        }
        next.screens.push({ id: 'screen-' + (next.nextId++), photo: null, crop: null, picture: picture,
          levels: levels, regions: regions });
      });
      project = next;
      current = project.screens.length ? 0 : -1;
      selected = -1;
      problems = {};
      setFields();
      changed(true);
    });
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
    var asked = sc.regions.map(clueAsked);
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
        handlesOf(sh).forEach(function (p) {
          ctx.fillStyle = '#fff';
          ctx.fillRect(p[0] * kScale - 5, p[1] * kScale - 5, 10, 10);
          ctx.strokeStyle = '#000';
          ctx.strokeRect(p[0] * kScale - 5, p[1] * kScale - 5, 10, 10);
          ctx.strokeStyle = '#fff';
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

  function finishPolygon() {
    if (!pendingPolygon) return;
    if (pendingPolygon.length >= 3) addRegion({ kind: 'polygon', pts: pendingPolygon });
    pendingPolygon = null;
    showShapeButtons();
    changed(true);
  }
  function cancelShape() {
    pendingPolygon = null;
    drag = null;
    showShapeButtons();
    scheduleRender();
  }
  function showShapeButtons() {
    $('finish-shape').hidden = $('cancel-shape').hidden = !pendingPolygon;
  }

  canvas.addEventListener('pointerdown', function (e) {
    var sc = screen();
    if (!sc || e.button > 0) return;
    e.preventDefault();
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
          drag = { kind: 'crop-corner', anchor: corners[3 - i], photo: photo };
          return;
        }
      }
      if (px >= c.x && py >= c.y && px <= c.x + c.w && py <= c.y + c.w * 0.75)
        drag = { kind: 'crop-move', from: [px, py], start: { x: c.x, y: c.y, w: c.w }, photo: photo };
      return;
    }
    if (tool === 'select') {
      var region = sc.regions[selected];
      if (region) {
        for (var s = 0; s < region.shapes.length; s++) {
          var hs = handlesOf(region.shapes[s]);
          for (var k = 0; k < hs.length; k++) {
            if (near([p.x, p.y], hs[k], h)) {
              drag = { kind: 'handle', shape: region.shapes[s], index: k };
              return;
            }
          }
        }
      }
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
      drag = { kind: 'new', from: q, shape: { kind: tool, n: tool === 'rect' ? [q.x, q.y, 0, 0] : [q.x, q.y, 0, 0] } };
      return;
    }
    if (tool === 'polygon') {
      var pt = clampPoint(p);
      if (pendingPolygon && pendingPolygon.length >= 3 && near([pt.x, pt.y], pendingPolygon[0], h)) {
        finishPolygon();
        return;
      }
      pendingPolygon = pendingPolygon || [];
      pendingPolygon.push([snap(pt.x), snap(pt.y)]);
      showShapeButtons();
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
      drag = { kind: 'paint', region: target, last: p };
      paint(target, p, p, tool === 'brush');
      scheduleRender();
    }
  });

  canvas.addEventListener('pointermove', function (e) {
    var sc = screen();
    if (!sc) return;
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
    if (!drag) return;
    var d = drag;
    drag = null;
    var sc = screen();
    if (d.kind === 'crop-move' || d.kind === 'crop-corner') {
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
    changed(d.kind === 'paint');
  }
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  canvas.addEventListener('pointerleave', function () { if (!drag) { hover = null; scheduleRender(); } });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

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
    $('no-region').hidden = !!(sc && sc.regions.length);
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
      li.addEventListener('click', function () { selected = r; listRegions(); scheduleRender(); });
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
      var text = bad[r] ? 'check: ' + bad[r] : !clueAsked(region) ? 'no clue' : pixels === 0 ? 'no pixel' : '';
      note.textContent = text;
      note.className = 'note' + (bad[r] || pixels === 0 ? ' bad' : '');
      li.querySelector('.name').textContent = r + ' ' + region.name;
    });
  }

  // An input whose every change is judged as the manifest reader judges
  // it; a change it would refuse is undone at once and said.
  function guarded(input, label, judgeText, get, set) {
    input.value = get();
    var last = input.value;
    input.addEventListener('input', function () {
      var why = judgeText(input.value);
      if (why) {
        var tried = input.value;
        var caret = Math.max(0, (input.selectionStart || 0) - (tried.length - last.length));
        input.value = last;
        try { input.setSelectionRange(caret, caret); } catch (e) {}
        input.classList.add('bad');
        refuse(label + ': "' + tried + '" ' + why);
        return;
      }
      input.classList.remove('bad');
      unrefuse();
      last = input.value;
      set(input.value);
      changed(false);
    });
  }
  var boxLine = function (v) { return judge(v, kLineLimit, true); };

  function showRegion() {
    var sc = screen(), region = sc && sc.regions[selected];
    var detail = $('region-detail');
    detail.hidden = !region;
    if (!region) return;
    var name = $('region-name');
    var fresh = name.cloneNode(true);
    name.parentNode.replaceChild(fresh, name);
    guarded(fresh, 'region name', function (v) {
      var other = sc.regions.findIndex(function (r, k) { return k !== selected && r.name === v; });
      return other >= 0 ? 'is already region ' + other : '';
    }, function () { return region.name; }, function (v) { region.name = v; });
    var fields = $('clue-fields');
    fields.textContent = '';
    for (var k = 0; k < 4; k++) {
      var set = document.createElement('fieldset');
      var legend = document.createElement('legend');
      legend.textContent = 'Clue on level ' + k;
      set.appendChild(legend);
      for (var line = 0; line < 3; line++) {
        var input = document.createElement('input');
        input.dataset.level = String(k);
        input.dataset.line = String(line);
        input.placeholder = line === 0 ? 'what to find, e.g. "The red kite"' : 'line ' + (line + 1);
        input.spellcheck = false;
        input.autocomplete = 'off';
        (function (k, line) {
          guarded(input, 'level ' + k + ', line ' + (line + 1), boxLine,
            function () { return region.clue[k][line]; }, function (v) { region.clue[k][line] = v; });
        })(k, line);
        set.appendChild(input);
      }
      fields.appendChild(set);
    }
  }

  $('region-delete').addEventListener('click', function () {
    var sc = screen();
    if (!sc || !sc.regions[selected]) return;
    sc.regions.splice(selected, 1);
    selected = -1;
    problems = {};
    changed(true);
  });

  function listLevelTexts() {
    var box = $('level-fields');
    box.textContent = '';
    var sc = screen();
    if (!sc) return;
    for (var k = 0; k < 4; k++) {
      ['intro', 'closing'].forEach(function (part) {
        var set = document.createElement('fieldset');
        var legend = document.createElement('legend');
        legend.textContent = 'Level ' + k + ': ' + (part === 'intro' ? 'before it is played' : 'after it');
        set.appendChild(legend);
        for (var line = 0; line < 4; line++) {
          var input = document.createElement('input');
          input.dataset.level = String(k);
          input.dataset.part = part;
          input.dataset.line = String(line);
          input.spellcheck = false;
          (function (k, line) {
            guarded(input, 'level ' + k + ' ' + part + ', line ' + (line + 1), boxLine,
              function () { return sc.levels[k][part][line]; }, function (v) { sc.levels[k][part][line] = v; });
          })(k, line);
          set.appendChild(input);
        }
        box.appendChild(set);
      });
    }
  }

  function setFields() {
    ['game-code', 'game-title'].forEach(function (id) {
      var old = $(id), input = old.cloneNode(true);
      old.parentNode.replaceChild(input, old);
      var code = id === 'game-code';
      guarded(input, code ? 'the game\'s code' : 'the title', function (v) { return judge(v, code ? kCodeLimit : kTitleLimit, false); },
        function () { return code ? project.code : project.title; },
        function (v) { if (code) project.code = v; else project.title = v; });
    });
    var info = $('info-lines');
    info.value = project.info.join('\n');
    var last = info.value;
    info.oninput = function () {
      var lines = info.value.split('\n');
      var why = lines.length > kInfoLines ? 'has ' + lines.length + ' lines, at most ' + kInfoLines + ' are allowed' : '';
      for (var i = 0; !why && i < lines.length; i++) {
        var w = judge(lines[i], kLineLimit, false);
        if (w) why = 'line ' + (i + 1) + ' ' + w;
      }
      if (why) { info.value = last; refuse('the information page ' + why); return; }
      unrefuse();
      last = info.value;
      project.info = info.value === '' ? [] : lines;
      changed(false);
    };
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
    if (made.errors.length) {
      refuse('the game does not build yet: ' + made.errors.join('; ').replace(/game\.json: /g, ''));
      return null;
    }
    unrefuse();
    return made;
  }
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
    Promise.all(pictures().map(function (p) {
      return StudioFiles.png(p.rgba, kW, kH, p.alpha).then(function (bytes) { files.push({ name: p.name, bytes: bytes }); });
    })).then(function () {
      files.sort(function (a, b) { return a.name === kGameName ? -1 : b.name === kGameName ? 1 : a.name < b.name ? -1 : 1; });
      download(StudioFiles.zip(files), fileBase() + '-project.zip', 'application/zip');
    });
  });

  $('play').addEventListener('click', function () {
    var made = builtOrSaid();
    if (!made) return;
    if (pendingPolygon) finishPolygon();
    window.snaphitStudioPlay = { game: made.bytes, name: 'studio.snp', ended: function () { closePlayer(); } };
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
      project.screens.forEach(function (sc, s) {
        sc.regions.forEach(function (region, r) {
          if (!clueAsked(region)) lines.push({ text: 'screen ' + (s + 1) + ': no clue asks region ' + r + ' "' + region.name + '"', kind: 'warn', s: s, r: r });
        });
      });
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
      $('report').hidden = false;
      listRegions();
      scheduleRender();
    };
    if (made.errors.length) {
      made.errors.forEach(function (e) { lines.push({ text: e, kind: 'bad' }); });
      finish();
      return;
    }
    overlay().then(function (ovl) {
      withBytes(made.bytes, function (g) {
        withBytes(ovl, function (o) { M._studio_check(g, made.bytes.length, o, ovl.length); });
      });
      var report = outJson();
      report.errors.forEach(function (e) { lines.push({ text: e, kind: 'bad' }); });
      report.warnings.forEach(function (w) { lines.push({ text: w, kind: 'warn' }); });
      report.playtest.forEach(function (text) {
        text = text.replace('/studio-check/', '');
        var m = /^\s*screen (\d+), level (\d+), clue (-?\d+): (.*)$/.exec(text);
        if (m) {
          var s = Number(m[1]) - 1, order = made.manifest.clueRegions[s] || [], r = order[Number(m[3])];
          mark(s, r, m[4]);
          lines.push({ text: text.trim(), kind: 'bad', s: s, r: r });
        } else {
          lines.push({ text: text.trim(), kind: /^FAILED/.test(text) ? 'bad' : '' });
        }
      });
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
    if (f) openGame(f).then(function () { $('game-input').value = ''; });
  });
  $('new-game').addEventListener('click', function () {
    if (project.screens.length && !window.confirm('Start a new game? The one in the studio is dropped (download it first to keep it).')) return;
    project = blankProject();
    current = -1;
    selected = -1;
    problems = {};
    setFields();
    changed(true);
    listLevelTexts();
    StudioFiles.prunePhotos([]).catch(function () {});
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
    if (e.key === 'Escape' && pendingPolygon) { cancelShape(); return; }
    if (e.key === 'Enter' && pendingPolygon && !typing) { finishPolygon(); return; }
    if ((e.key === 'Delete' || e.key === 'Backspace') && !typing && screen() && screen().regions[selected]) {
      e.preventDefault();
      $('region-delete').click();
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
    showStatus();
    render();
    document.body.dataset.ready = 'true';
    keepOffline();
  }

  SnaphitStudio().then(function (module) {
    M = module;
    return StudioFiles.loadProject().then(start, function (e) {
      storageOk = false;
      console.warn('studio: storage: ' + (e && e.message || e));
      start(null);
    });
  }, function () {
    $('status').textContent = 'This browser cannot run the studio (it needs WebAssembly).';
  });
})();
