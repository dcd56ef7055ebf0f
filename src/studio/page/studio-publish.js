// The studio's ways to send a game on (Publish, Share, Folder for a
// website); studio.js hands over the game as it stands (SnaphitStudioGame).
//
// - Publish: the game as one HTML file, the same bytes as
//   `snaphit-make publish GAME.snp`: the page as one file
//   (publish-page.html, stored with the studio for offline use) with the
//   game file put in where its mark line stands.
// - Share: that page handed to the system's share sheet (or the game file,
//   where a browser shares only that) when the browser can share files;
//   otherwise the page is downloaded.
// - Folder for a website: a zip of the game's page (its files as served
//   here, in play/), the game file beside it, an index.html that opens the
//   page with the game chosen (?game=) and a README on putting it online.
(function () {
  'use strict';
  var game = window.SnaphitStudioGame, download = window.SnaphitDownload;
  if (!game) return;
  var kMark = '<!-- snaphit: the game files -->\n';

  function $(id) { return document.getElementById(id); }
  function note(text) {
    var n = $('share-note');
    n.textContent = text;
    n.hidden = !text;
  }
  function failed(what) {
    return function (err) { note(what + ': ' + (err && err.message || err) + '.'); };
  }
  function kb(n) { return Math.round(n / 1024) + ' KB'; }

  function fetched(name, asText) {
    return fetch(name).then(function (r) {
      if (!r.ok) throw new Error(name + ' could not be read from this site (the server answered ' + r.status + ')');
      return asText ? r.text() : r.arrayBuffer().then(function (b) { return new Uint8Array(b); });
    }, function () {
      throw new Error(name + ' could not be read: open the studio once with the network on');
    });
  }

  // Asked for once, ahead of the first use: a share sheet opens only soon
  // after the click.
  var template = null;
  function pageTemplate() {
    if (!template) {
      template = fetched('publish-page.html').then(function (bytes) {
        return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
      });
      template.catch(function () { template = null; });  // asked again next time
    }
    return template;
  }

  function base64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  // The game as one page: {name, bytes, gameName, game}, or null when the
  // game cannot be built yet (studio.js has said why).
  function published() {
    var made = game.built();
    if (!made) return Promise.resolve(null);
    var base = game.fileBase(), gameName = base + '.snp';
    return pageTemplate().then(function (page) {
      var at = page.indexOf(kMark);
      if (at < 0 || page.indexOf(kMark, at + 1) >= 0) throw new Error('publish-page.html is not the page to publish with');
      var file = '<script type="text/x-snaphit-file" data-file="' + gameName + '">' + base64(made.bytes) + '</script>\n';
      var bytes = new TextEncoder().encode(page.slice(0, at) + file + page.slice(at + kMark.length));
      return { name: base + '.html', bytes: bytes, gameName: gameName, game: made.bytes };
    });
  }

  function downloadPage(p) { download(p.bytes, p.name, 'text/html'); }

  $('publish').addEventListener('click', function () {
    note('');
    published().then(function (p) {
      if (!p) return;
      downloadPage(p);
      note('Published: ' + p.name + ' (' + kb(p.bytes.length) + '), one file that plays the game in a browser, ' +
        'even offline. Send it as it is.');
    }).catch(failed('Not published'));
  });

  function canShare(files) {
    try {
      return !!(navigator.share && navigator.canShare && navigator.canShare({ files: files }));
    } catch (e) {
      return false;
    }
  }

  $('share').addEventListener('click', function () {
    note('');
    published().then(function (p) {
      if (!p) return null;
      var page = new File([p.bytes], p.name, { type: 'text/html' });
      var file = new File([p.game], p.gameName, { type: 'application/octet-stream' });
      var files = [[page], [file]].filter(canShare)[0];
      if (!files) {
        downloadPage(p);
        note('This browser cannot hand files to a share sheet: ' + p.name + ' was downloaded instead. Send it as it is.');
        return null;
      }
      return navigator.share({ files: files, title: game.title() || p.name }).then(function () {
        note('Shared: ' + files[0].name + '.');
      }, function (err) {
        if (err && err.name === 'AbortError') {
          note('Not shared.');
          return;
        }
        downloadPage(p);
        note('The share sheet did not take it (' + (err && err.message || err) + '): ' + p.name +
          ' was downloaded instead.');
      });
    }).catch(failed('Not shared'));
  });

  // --- the folder for a website -----------------------------------------------

  function escaped(text) {
    return text.replace(/[&<>"]/g, function (c) { return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]; });
  }

  function startPage(title, link) {
    return '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n' +
      '<meta name="viewport" content="width=device-width, initial-scale=1">\n' +
      '<title>' + escaped(title) + ': Snap-Hit</title>\n' +
      '<meta http-equiv="refresh" content="0; url=' + link + '">\n</head>\n<body>\n' +
      '<p><a href="' + link + '">Play ' + escaped(title) + '</a></p>\n</body>\n</html>\n';
  }

  function readme(title, gameName, link) {
    return [
      title + ': a Snap-Hit game for a website',
      '',
      'This folder holds the game\'s page (play/), the game file (' + gameName + ') and',
      'index.html, which opens the page with the game chosen.',
      '',
      'To put it online, copy the whole folder as it is to any host of plain',
      'files: a web server\'s folder, GitHub Pages, GitLab Pages, Codeberg Pages,',
      'Netlify and the like. Nothing runs on the host. Then send the folder\'s',
      'address (https://HOST/FOLDER/): it opens index.html, which starts the game.',
      'The page\'s own link to the game is https://HOST/FOLDER/' + link,
      '',
      'Whoever plays keeps the high scores in their own browser. After one visit',
      'over https the page plays without the network too.',
      '',
      'Opened from a disk (file://) the folder does not play: a browser does not',
      'let a page read the files beside it. To send the game as one file that',
      'plays from a disk, a mail or a USB stick, use Publish in the studio (or',
      '`snaphit-make publish ' + gameName + '`).',
      ''
    ].join('\n');
  }

  $('download-site').addEventListener('click', function () {
    note('');
    var made = game.built();
    if (!made) return;
    var base = game.fileBase(), gameName = base + '.snp', title = game.title() || base;
    var link = 'play/index.html?game=../' + gameName;
    fetched('served-files.txt', true).then(function (list) {
      var names = list.split('\n').filter(Boolean);
      return Promise.all(names.map(function (name) {
        return fetched(name).then(function (bytes) {
          // The studio is not part of the folder: the page leaves its link out.
          if (name === 'index.html') {
            var text = new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
            bytes = new TextEncoder().encode(text.replace(/<a id="studio-link"[^>]*>[^<]*<\/a>\n?/, ''));
          }
          return { name: 'play/' + name, bytes: bytes };
        });
      }));
    }).then(function (files) {
      var enc = new TextEncoder();
      files.push({ name: gameName, bytes: made.bytes },
        { name: 'index.html', bytes: enc.encode(startPage(title, link)) },
        { name: 'README.txt', bytes: enc.encode(readme(title, gameName, link)) });
      var zip = window.StudioFiles.zip(files);
      download(zip, base + '-website.zip', 'application/zip');
      note('Downloaded ' + base + '-website.zip (' + kb(zip.length) + '): unpack it and copy the folder to a website; ' +
        'its README.txt says how.');
    }).catch(failed('No folder'));
  });

  // Ahead of the first Publish or Share, once the studio has settled.
  setTimeout(function () { pageTemplate().catch(function () {}); }, 1500);
})();
