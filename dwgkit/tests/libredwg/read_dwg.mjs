// Reads a DWG file with the outside reader; prints its error code, the layer names and every LINE of
// the entities, one per line. "flat" leaves out z (older files keep it as an elevation). "counts"
// prints instead one "ENTITY <block> <type>" line per entity of every block, the spaces included;
// "owners" one "DICTIONARY <handle> <owner>" line per dictionary.
// "serve" reads requests "<path>\t<mode>" a line from standard input and ends each answer with
// "\x1eEXIT <code>": the tests start the reader once.
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { LibreDwg, createModule } from '@mlightcad/libredwg-web';

const num = (v) => {
  const r = Math.round(v * 10000) / 10000;
  return Object.is(r, -0) ? '0' : String(r);
};

function report(instance, path, mode) {
  const point = (p) => `(${num(p.x)},${num(p.y)},${mode === 'flat' ? '0' : num(p.z ?? 0)})`;
  instance.FS.writeFile('/in.dwg', new Uint8Array(readFileSync(path)));
  const result = instance.dwg_read_file('/in.dwg');
  console.log(`error ${result.error}`);
  if (result.error >= 128) return;
  const db = LibreDwg.createByWasmInstance(instance).convert(result.data);
  for (const name of new Set(db.tables.LAYER.entries.map((layer) => layer.name))) console.log(`LAYER ${name}`);
  if (mode === 'owners') {
    for (const o of db.objects.DICTIONARY ?? []) console.log(`DICTIONARY ${o.handle} ${o.ownerHandle}`);
  } else if (mode === 'counts') {
    for (const block of db.tables.BLOCK_RECORD.entries)
      for (const e of block.entities ?? []) console.log(`ENTITY ${block.name} ${e.type}`);
  } else {
    for (const e of db.entities) if (e.type === 'LINE') console.log(`LINE ${point(e.startPoint)}${point(e.endPoint)}`);
  }
}

const [path, mode] = process.argv.slice(2);
const instance = await createModule();
if (path !== 'serve') {
  report(instance, path, mode);
} else {
  for await (const request of createInterface({ input: process.stdin })) {
    let code = 0;
    try {
      const [file, how] = request.split('\t');
      report(instance, file, how);
    } catch (err) {
      console.error(err);
      code = 1;
    }
    console.log(`\x1eEXIT ${code}`);
  }
}
