// The page's two workers, one function each, started from their source text
// (page.js says why): the conversion, which runs the program on the chosen file
// through the WASI host, and the plot's summary of the same file, which runs
// beside it. Both read the file in slices, so that neither holds all of it.
"use strict";

// Reads a file in slices of a whole number of values, the one that holds the
// bytes asked for at a time; each slice read is handed to onSlice(start, bytes).
function sliceReader(file, sliceBytes, onSlice) {
  const reader = new FileReaderSync();
  let start = 0;
  let slice = new Uint8Array(0);
  return {
    name: file.name,
    size: file.size,
    read(offset, length) {
      if (offset < start || offset + length > start + slice.length) {
        start = offset;
        const end = Math.min(file.size, offset + Math.max(sliceBytes, length));
        slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, end)));
        onSlice(start, slice);
      }
      return slice.subarray(offset - start, offset - start + length);
    },
  };
}

function joined(pieces) {
  const all = new Uint8Array(pieces.reduce((n, piece) => n + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

// The conversion: the program with the words args, on file, in the folder
// that the WASI host lends it. Posts its progress as the share of the file
// read, then what it printed and, when it made one, the table as a Blob.
function convertFile(scope, { module, file, args }) {
  const SLICE_BYTES = 8 << 20;
  const CHUNK_BYTES = 16 << 20;
  const input = sliceReader(file, SLICE_BYTES, (start, slice) =>
    scope.postMessage({ progress: (start + slice.length) / Math.max(file.size, 1) }));

  // The table in parts of CHUNK_BYTES, each a Blob of its own as soon as it
  // is full: the browser keeps them, not this worker.
  const parts = [];
  let chunk = new Uint8Array(CHUNK_BYTES);
  let used = 0;
  function onTable(bytes) {
    for (let at = 0; at < bytes.length;) {
      const n = Math.min(bytes.length - at, CHUNK_BYTES - used);
      chunk.set(bytes.subarray(at, at + n), used);
      used += n;
      at += n;
      if (used === CHUNK_BYTES) {
        parts.push(new Blob([chunk]));
        used = 0;
      }
    }
  }
  const printed = [];
  let created = false;
  const host = createWasiHost({
    args,
    input,
    onConsole: (bytes) => printed.push(bytes.slice()),
    onCreate: () => {
      created = true;
    },
    onTable,
  });
  const instance = new WebAssembly.Instance(module, host.imports);
  host.start(instance);
  if (used > 0) parts.push(new Blob([chunk.subarray(0, used)]));
  chunk = null;
  const console = new TextDecoder().decode(joined(printed));
  const table = created ? new Blob(parts, { type: "text/plain" }) : null;
  scope.postMessage({ console, table });
}

// The plot's data: the first plotted columns of the table against the row
// number, from 1. Where the rows are more than bins, each of bins runs of rows
// gives two points per column, the least and the greatest finite value of its
// rows, at the run's first and last row: at one run a pixel column that shows
// every extreme. Values that are not finite are left out.
function summarizeFile(scope, { file, kind, columns, plotted, bins }) {
  const SLICE_BYTES = 8 << 20;
  const size = kind === 1 ? 4 : 8;
  const values = Math.floor(file.size / size);
  const rows = Math.ceil(values / columns);
  const exact = rows <= bins;
  const runs = exact ? rows : bins;
  const least = [];
  const greatest = [];
  for (let c = 0; c < plotted; c++) {
    least.push(new Float64Array(runs).fill(Infinity));
    greatest.push(new Float64Array(runs).fill(-Infinity));
  }
  let column = 0;
  let row = 0;
  let run = 0;
  const runOf = (r) => (exact ? r : Math.floor((r * runs) / rows));
  const take = (start, slice) => {
    const count = Math.floor(slice.length / size);
    const numbers = kind === 1 ? new Int32Array(slice.buffer, slice.byteOffset, count)
                               : new Float64Array(slice.buffer, slice.byteOffset, count);
    for (let i = 0; i < count; i++) {
      if (column < plotted) {
        const v = numbers[i];
        if (v - v === 0) {
          if (v < least[column][run]) least[column][run] = v;
          if (v > greatest[column][run]) greatest[column][run] = v;
        }
      }
      if (++column === columns) {
        column = 0;
        run = runOf(++row);
      }
    }
  };
  const input = sliceReader(file, SLICE_BYTES, take);
  for (let at = 0; at < values * size; at += SLICE_BYTES)
    input.read(at, Math.min(SLICE_BYTES, values * size - at));

  const points = exact ? runs : 2 * runs;
  const x = new Float64Array(points);
  const y = least.map(() => new Array(points).fill(null));
  for (let r = 0; r < runs; r++) {
    if (exact) {
      x[r] = r + 1;
    } else {
      x[2 * r] = Math.floor((r * rows) / runs) + 1;
      x[2 * r + 1] = Math.max(x[2 * r], Math.floor(((r + 1) * rows) / runs));
    }
    for (let c = 0; c < plotted; c++) {
      if (least[c][r] > greatest[c][r]) continue;
      if (exact) {
        y[c][r] = least[c][r];
      } else {
        y[c][2 * r] = least[c][r];
        y[c][2 * r + 1] = greatest[c][r];
      }
    }
  }
  scope.postMessage({ plot: { x, y, rows, exact } });
}

function runWorker(scope) {
  scope.onmessage = ({ data }) => {
    if (data.job === "convert") convertFile(scope, data);
    else summarizeFile(scope, data);
  };
}

if (typeof module === "object") module.exports = { sliceReader, summarizeFile };
