// The page's served files (build-web/served-files.txt) with their sizes as
// served uncompressed, gzipped and brotli-compressed (at the levels a web
// server's static compression uses: gzip 9, brotli 11).
//
//   node tests/hosts/web/page-sizes.mjs [build-web]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

export function pageSizes(dir) {
  const names = fs.readFileSync(path.join(dir, 'served-files.txt'), 'utf8').split('\n').filter(Boolean);
  const files = names.map((name) => {
    const bytes = fs.readFileSync(path.join(dir, name));
    return {
      name,
      size: bytes.length,
      gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      }).length,
    };
  });
  const total = (key) => files.reduce((sum, f) => sum + f[key], 0);
  return { files, total: { size: total('size'), gzip: total('gzip'), brotli: total('brotli') } };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web';
  const { files, total } = pageSizes(dir);
  const row = (name, f) => `  ${name.padEnd(22)}${String(f.size).padStart(10)}${String(f.gzip).padStart(10)}${String(f.brotli).padStart(10)}`;
  console.log(`The page in ${dir}, bytes as served:`);
  console.log(`  ${'file'.padEnd(22)}${'plain'.padStart(10)}${'gzip'.padStart(10)}${'brotli'.padStart(10)}`);
  for (const f of files) console.log(row(f.name, f));
  console.log(row('total', total));
}
