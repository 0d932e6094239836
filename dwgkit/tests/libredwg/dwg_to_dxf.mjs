// Converts a DWG file to DXF with the outside reader's own writer; prints its error code. Codes below
// 128 are warnings: the DXF is written all the same.
import { writeFileSync } from 'node:fs';
import { readFileSync } from 'node:fs';
import { createModule } from '@mlightcad/libredwg-web';

const [input, output] = process.argv.slice(2);
const instance = await createModule();
instance.FS.writeFile('/in.dwg', new Uint8Array(readFileSync(input)));
const error = instance.dwg_write_dxf('/in.dwg', '/out.dxf');
console.log(`error ${error}`);
if (error < 128) writeFileSync(output, instance.FS.readFile('/out.dxf'));
