// A small static server for the browser test: serves one folder on
// 127.0.0.1; under /fixture/ it serves the same page with another set of
// game files in place of the demo's.
//
//   node serve.mjs ROOT [FIXTURE_DIR]   prints "port N" once it listens
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// The file a request names inside `root`, or null: no request reaches
// outside it.
function inside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

export function startServer(root, fixtureDir) {
  root = path.resolve(root);
  const fixture = fixtureDir ? path.resolve(fixtureDir) : null;
  const server = http.createServer((req, res) => {
    let urlPath = new URL(req.url, 'http://127.0.0.1').pathname;
    let base = root;
    if (urlPath.startsWith('/fixture/')) {
      urlPath = urlPath.slice('/fixture'.length);
      if (fixture && urlPath.startsWith('/demo-files.')) base = fixture;
    }
    if (urlPath.endsWith('/')) urlPath += 'index.html';
    const file = inside(base, urlPath);
    if (!file || req.method !== 'GET') {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await startServer(process.argv[2] || '.', process.argv[3]);
  console.log(`port ${server.address().port}`);
}
