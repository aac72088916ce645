// Bundles the page into one folder that qbarena serves: node build.mjs OUTDIR
import { build } from 'esbuild';
import { mkdirSync, readFileSync, writeFileSync, copyFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] ?? join(here, '../../../build/arena-web'));
mkdirSync(out, { recursive: true });

await build({
  entryPoints: [join(here, 'src/main.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  outfile: join(out, 'app.js'),
  logLevel: 'warning',
});

// The piece set names its pieces pawn, knight... inside the board; the board names them by
// letter, and the pockets stand outside the board.
const assets = join(here, 'node_modules/chessgroundx/assets');
const roles = { pawn: 'p', knight: 'n', bishop: 'b', rook: 'r', queen: 'q', king: 'k' };
const pieces = readFileSync(join(assets, 'chessground.cburnett.css'), 'utf8').replace(
  /\.cg-wrap piece\.(pawn|knight|bishop|rook|queen|king)\./g,
  (_, name) => `piece.${roles[name]}-piece.`,
);
const css = [
  readFileSync(join(assets, 'chessground.base.css'), 'utf8'),
  readFileSync(join(assets, 'chessground.brown.css'), 'utf8'),
  pieces,
  readFileSync(join(here, 'src/style.css'), 'utf8'),
].join('\n');
writeFileSync(join(out, 'app.css'), css);
copyFileSync(join(here, 'src/index.html'), join(out, 'index.html'));
console.log(`arena page built into ${out}`);
