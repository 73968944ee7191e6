// What the tests of the page share: the program run through the page's WASI
// host, the native program run on the same files, and the inputs they convert.
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { createWasiHost } = require("../wasi_host.js");

// Where the builds are: set by .ci/web.sh, or the README's build folders.
const root = path.resolve(__dirname, "../..");
const nativeProgram = path.resolve(process.env.QUIRVEN_NATIVE || path.join(root, "build/quirven"));
const wasmProgram =
  path.resolve(process.env.QUIRVEN_WASM || path.join(root, "build-web/quirven.wasm"));

let compiled = null;
function wasmModule() {
  compiled = compiled || new WebAssembly.Module(fs.readFileSync(wasmProgram));
  return compiled;
}

function joined(pieces) {
  return Buffer.concat(pieces.map((piece) => Buffer.from(piece)));
}

// Runs the .wasm on the input { name, bytes } with the words args (the
// program's name first): what it printed, and the table it made, or null.
function runWasm(input, args) {
  const printed = [];
  const table = [];
  let created = false;
  const host = createWasiHost({
    args,
    input: {
      name: input.name,
      size: input.bytes.length,
      read: (offset, length) => input.bytes.subarray(offset, offset + length),
    },
    onConsole: (bytes) => printed.push(bytes.slice()),
    onCreate: () => {
      created = true;
    },
    onTable: (bytes) => table.push(bytes.slice()),
  });
  const status = host.start(new WebAssembly.Instance(wasmModule(), host.imports));
  return { status, console: joined(printed), table: created ? joined(table) : null };
}

// Runs the native program in a new folder holding the input alone.
function runNative(input, args) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quirven-native-"));
  try {
    fs.writeFileSync(path.join(folder, input.name), input.bytes);
    const console = execFileSync(nativeProgram, args.slice(1), { cwd: folder });
    const names = fs.readdirSync(folder).filter((name) => name !== input.name);
    const table = names.length === 1 ? fs.readFileSync(path.join(folder, names[0])) : null;
    return { status: 0, console, table };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The words the page runs the program with.
function pageWords(name, columns, kind) {
  const dot = name.lastIndexOf(".");
  const table = (dot > 0 ? name.slice(0, dot) : name) + ".txt";
  return ["quirven", "-fic", name, "-foc", table, "-sl", String(columns), "-typl", String(kind)];
}

// A small generator of its own, so that the inputs are the same everywhere.
function random(seed) {
  let state = BigInt(seed) | 1n;
  return () => {
    state ^= state << 13n & 0xffffffffffffffffn;
    state ^= state >> 7n;
    state ^= state << 17n & 0xffffffffffffffffn;
    return state;
  };
}

function doublesOf(values) {
  const bytes = Buffer.alloc(8 * values.length);
  values.forEach((v, i) => bytes.writeDoubleLE(v, 8 * i));
  return bytes;
}

function bitsOf(patterns) {
  const bytes = Buffer.alloc(8 * patterns.length);
  patterns.forEach((p, i) => bytes.writeBigUInt64LE(p, 8 * i));
  return bytes;
}

function longsOf(values) {
  const bytes = Buffer.alloc(4 * values.length);
  values.forEach((v, i) => bytes.writeInt32LE(v, 4 * i));
  return bytes;
}

// The positive double count ulps above value (below it for negative counts),
// or 0 past the smallest.
function stepped(value, count) {
  const bytes = Buffer.alloc(8);
  bytes.writeDoubleLE(value);
  const bits = bytes.readBigUInt64LE() + BigInt(count);
  if (bits <= 0n) return 0;
  bytes.writeBigUInt64LE(bits);
  return bytes.readDoubleLE();
}

// Doubles of every kind: zeros, subnormals, the extremes, Inf and NaN of both
// signs, the README's values, and the hard ones: every power of ten and
// 13-digit midpoints at every decimal exponent with their neighbours, and
// exact ties on either side of 1e13; then random bit patterns and
// measurement-like values.
function everyKindOfDouble() {
  const next = random(2026);
  const values = [0, -0, 5e-324, -5e-324, 2.2250738585072014e-308, 2.225073858507201e-308,
    1.7976931348623157e308, -1.7976931348623157e308, Infinity, -Infinity, NaN, 1, -2.5, 1e100,
    -1e-100, 1000000000000.5, 12345678901225, 0.000123456789012345, 9.9999999999995,
    9999999999999.5, 1e13, 123456789012.25, 0.1, Math.PI];
  const patterns = [0x7ff8000000000001n, 0xfff8000000000000n, 0xfff0000000000001n,
    0x7ff0000000000001n];
  for (let k = -323; k <= 308; k++) {
    const power = parseFloat(`1e${k}`);
    for (let ulps = -3; ulps <= 3; ulps++) {
      const v = stepped(power, ulps);
      if (Number.isFinite(v) && v > 0) values.push(v, -v);
    }
    for (let i = 0; i < 6; i++) {
      const digits = 1000000000000n + next() % 9000000000000n;
      const midpoint = parseFloat(`${digits}5e${k - 13}`);
      for (let ulps = -1; ulps <= 1; ulps++) {
        const v = stepped(midpoint, ulps);
        if (Number.isFinite(v) && v > 0) values.push(v, -v);
      }
    }
  }
  // Ties below 1e13: q * 2^-(s+1) for odd q with 2e12 <= q * 5^s < 2e13.
  for (let s = 0; s <= 19; s++) {
    const low = Math.ceil(2e12 / 5 ** s);
    const high = Math.floor(2e13 / 5 ** s);
    for (let i = 0; i < 20; i++) {
      let q = (low + Number(next() % BigInt(high - low + 1))) | 1;
      if (q > high) q -= 2;
      values.push(q * 2 ** -(s + 1));
    }
  }
  // Ties from 1e13 up: (2n+1) * 5^d * 2^(d-1) for a 13-digit n, below 2^53.
  for (let d = 1; d <= 5; d++) {
    const high = Math.min(9999999999999, Math.floor((2 ** 53 / 5 ** d - 1) / 2));
    for (let i = 0; i < 20; i++) {
      const n = 1000000000000 + Number(next() % BigInt(high - 1000000000000 + 1));
      values.push((2 * n + 1) * 5 ** d * 2 ** (d - 1));
    }
  }
  for (let i = 0; i < 20000; i++) patterns.push(next());
  for (let i = 0; i < 20000; i++) {
    const sign = next() & 1n ? -1 : 1;
    const digits = 1000000000000000n + next() % 90000000000000000n;
    values.push(sign * parseFloat(`${digits}e${Number(next() % 17n) - 8 - 16}`));
  }
  return Buffer.concat([doublesOf(values), bitsOf(patterns)]);
}

// Many doubles quickly: count random bit patterns, then count values of 16 or
// 17 significant digits from 1e-8 to 1e9, as instruments write them.
function manyDoubles(count) {
  let state = 0x9e3779b9;
  const next = () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return state >>> 0;
  };
  const bytes = Buffer.alloc(16 * count);
  for (let i = 0; i < count; i++) {
    bytes.writeUInt32LE(next(), 8 * i);
    bytes.writeUInt32LE(next(), 8 * i + 4);
  }
  for (let i = 0; i < count; i++) {
    const mantissa = 1 + (next() * 2 ** 32 + next()) / 2 ** 64 * 9;
    const sign = next() & 1 ? -1 : 1;
    bytes.writeDoubleLE(sign * mantissa * 10 ** ((next() % 17) - 8), 8 * (count + i));
  }
  return bytes;
}

// Longs: the extremes, every length of digits either side of a power of ten,
// and random ones.
function everyKindOfLong() {
  const next = random(7);
  const values = [0, -1, 1, -2147483648, 2147483647, -2147483647];
  for (let power = 1; power <= 1e9; power *= 10)
    values.push(power - 1, power, power + 1, -(power - 1), -power, -(power + 1));
  for (let i = 0; i < 20000; i++) values.push(Number(BigInt.asIntN(32, next())));
  return longsOf(values);
}

module.exports = {
  doublesOf, everyKindOfDouble, everyKindOfLong, longsOf, manyDoubles, pageWords, root,
  runNative, runWasm,
};
