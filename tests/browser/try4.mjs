import { launch, litpixels, unmatched } from './support.mjs';
import { readFileSync } from 'node:fs';
const b = await launch(); const blank = await b.newPage();
const A = await litpixels(blank, readFileSync(process.argv[2])); const B = await litpixels(blank, readFileSync(process.argv[3]));
console.log(unmatched(A,B,2), unmatched(B,A,2));
let s=''; for (let y=0;y<A.height;y+=8){ for(let x=0;x<A.width;x+=4){ s+= B.bits[y*A.width+x]==='1' && A.bits[y*A.width+x]!=='1' ? '#' : '.'; } s+='\n'; } 
await b.close();
