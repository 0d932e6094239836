// Reads an R14 DWG file with the second outside reader; prints "ok" or "failed", the layer names and
// every LINE of model space, one per line; with "counts", one "ENTITY <type>" line per entity of model
// space in place of the lines. "serve" reads requests "<path>\t<mode>" a line from standard input and
// ends each answer with "\x1eEXIT <code>": the tests start the reader once.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';

const createModule = createRequire(import.meta.url)('@mlightcad/libdxfrw-web/dist/libdxfrw.js');

const num = (v) => {
  const r = Math.round(v * 10000) / 10000;
  return Object.is(r, -0) ? '0' : String(r);
};
const point = (p) => `(${num(p.x)},${num(p.y)},${num(p.z)})`;

function report(lib, path, mode) {
  const database = new lib.DRW_Database();
  const handler = new lib.DRW_FileHandler();
  handler.database = database;
  const bytes = readFileSync(path);
  const dwg = new lib.DRW_DwgR(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
  const ok = dwg.read(handler, false);
  dwg.delete();
  console.log(ok ? 'ok' : 'failed');
  if (!ok) return;
  const names = new Set();
  for (let i = 0; i < database.layers.size(); ++i) names.add(database.layers.get(i).name);
  for (const name of names) console.log(`LAYER ${name}`);
  const entities = database.mBlock ? database.mBlock.entities : null;
  const typeNames = new Map();
  for (const name of Object.keys(lib.DRW_ETYPE))
    if (lib.DRW_ETYPE[name] && lib.DRW_ETYPE[name].value !== undefined) typeNames.set(lib.DRW_ETYPE[name].value, name);
  for (let i = 0; entities && i < entities.size(); ++i) {
    const e = entities.get(i);
    if (mode === 'counts') console.log(`ENTITY ${typeNames.get(e.eType.value) ?? 'UNKNOWN'}`);
    else if (e.eType.value === lib.DRW_ETYPE.LINE.value) console.log(`LINE ${point(e.basePoint)}${point(e.secPoint)}`);
  }
}

const [path, mode] = process.argv.slice(2);
const lib = await createModule();
if (path !== 'serve') {
  report(lib, path, mode);
} else {
  for await (const request of createInterface({ input: process.stdin })) {
    let code = 0;
    try {
      const [file, how] = request.split('\t');
      report(lib, file, how);
    } catch (err) {
      console.error(err);
      code = 1;
    }
    console.log(`\x1eEXIT ${code}`);
  }
}
