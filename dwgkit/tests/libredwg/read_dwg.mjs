// Reads a DWG file with the outside reader; prints its error code, the layer names and every LINE of
// the entities, one per line. "flat" leaves out z (older files keep it as an elevation). "counts"
// prints instead one "ENTITY <block> <type>" line per entity of every block, the spaces included.
import { readFileSync } from 'node:fs';
import { LibreDwg, createModule } from '@mlightcad/libredwg-web';

const [path, mode] = process.argv.slice(2);
const instance = await createModule();
instance.FS.writeFile('/in.dwg', new Uint8Array(readFileSync(path)));
const result = instance.dwg_read_file('/in.dwg');
console.log(`error ${result.error}`);
if (result.error >= 128) process.exit(0);

const num = (v) => {
  const r = Math.round(v * 10000) / 10000;
  return Object.is(r, -0) ? '0' : String(r);
};
const point = (p) => `(${num(p.x)},${num(p.y)},${mode === 'flat' ? '0' : num(p.z ?? 0)})`;
const db = LibreDwg.createByWasmInstance(instance).convert(result.data);
for (const name of new Set(db.tables.LAYER.entries.map((layer) => layer.name))) console.log(`LAYER ${name}`);
if (mode === 'counts') {
  for (const block of db.tables.BLOCK_RECORD.entries)
    for (const e of block.entities ?? []) console.log(`ENTITY ${block.name} ${e.type}`);
} else {
  for (const e of db.entities) if (e.type === 'LINE') console.log(`LINE ${point(e.startPoint)}${point(e.endPoint)}`);
}
