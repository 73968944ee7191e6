#!/usr/bin/env node
// Times the web page against the native program, and measures the browser's
// memory for a large input.
//
// Speed: the page in headless Chromium (web/tests/browser.js) converts an input
// of doubles made as bench/compare_runs.py makes it, timed in the page from
// the click on Convert to document.body.dataset.state "done" (the console, the
// table offered and the plot drawn); the native program converts the same
// file on one CPU (taskset), into a new table after sync, outside the timing.
// Both run --runs times in turn; prints the least, median and greatest time of
// each and of their ratio.
//
// Memory (--memory-mib N): the page converts an input of N MiB of doubles,
// while the proportional set size (Pss) of every process of the browser is
// summed every 50 ms; prints the sum before the click, its peak until done,
// and the growth. The download is not saved.
//
//   node bench/web_page.js [--megabytes 32] [--runs 5] [--cpu 3]
//                          [--memory-mib 512] [--kind 0|1]
// with QUIRVEN_NATIVE, QUIRVEN_PAGE (the unpacked web package) and
// QUIRVEN_NODE_MODULES as for web/tests, by default the README's build folders.
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { performance } = require("node:perf_hooks");
const s = require("../web/tests/support.js");
const { pageAddress, startBrowser } = require("../web/tests/browser.js");

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const megabytes = Number(option("megabytes", 32));
const runs = Number(option("runs", 5));
const cpu = option("cpu", "3");
const memoryMib = option("memory-mib", null);
const kind = Number(option("kind", 0));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "quirven-bench-"));

// The input of bench/compare_runs.py, made by it.
function makeInput(bytes, file) {
  const script = [
    `import sys; sys.path.insert(0, ${JSON.stringify(path.join(s.root, "bench"))})`,
    "import compare_runs",
    `compare_runs.make_input(${JSON.stringify(kind ? "long" : "double")}, ${bytes}, ` +
      `${JSON.stringify(file)})`,
  ].join("\n");
  execFileSync("python3", ["-c", script]);
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const f = (x) => x.toFixed(3);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `${f(sorted[0])}, ${f(median)}, ${f(sorted[sorted.length - 1])}`;
}

// One native run on one CPU into a new table, after sync.
function nativeSeconds(file, table) {
  fs.rmSync(table, { force: true });
  execFileSync("sync");
  const start = performance.now();
  const program = process.env.QUIRVEN_NATIVE || path.join(s.root, "build/quirven");
  execFileSync("taskset", ["-c", cpu, program, "-fic", file, "-foc", table, "-sl", "2",
    "-typl", String(kind)], { stdio: "ignore" });
  return (performance.now() - start) / 1000;
}

// Opens the page and chooses the file; then clicks and resolves to the
// seconds from the click to done.
async function pageSeconds(page, file) {
  await page.goto(pageAddress);
  await page.setInputFiles("#zeb-file", file);
  await page.fill("#columns", "2");
  await page.selectOption("#kind", String(kind));
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
  execFileSync("sync");
  const seconds = await page.evaluate(() => new Promise((resolve) => {
    let start = 0;
    new MutationObserver(() => {
      if (document.body.dataset.state === "done") resolve((performance.now() - start) / 1000);
    }).observe(document.body, { attributes: true });
    start = performance.now();
    document.getElementById("convert").click();
  }));
  return seconds;
}

// The Pss of the browser's processes, in bytes, in all and by the kind of
// process (Chromium's --type: renderer, gpu-process, ...; "browser" for the
// first): the process that owns the profile folder and all that descend from it.
function browserPss(rootPid) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // The process ended meanwhile.
    }
  }
  const sizes = { total: 0 };
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const pss = 1024 * Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const type = (/--type=([a-z-]+)/.exec(command) || [null, "browser"])[1];
      sizes.total += pss;
      sizes[type] = (sizes[type] || 0) + pss;
    } catch {
      // The process ended meanwhile.
    }
    pending.push(...(children.get(pid) || []));
  }
  return sizes;
}

function browserPid(profileHint) {
  const out = execFileSync("pgrep", ["-f", "-o", `user-data-dir=${profileHint}`],
    { encoding: "utf8" });
  return Number(out.trim().split("\n")[0]);
}

async function measureMemory(browser) {
  const file = path.join(work, "large.zeb");
  makeInput(Number(memoryMib) * 1024 * 1024, file);
  const page = await browser.context.newPage();
  await page.goto(pageAddress);
  await page.setInputFiles("#zeb-file", file);
  await page.selectOption("#kind", String(kind));
  const pid = browserPid(browser.profile);
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1000)));
  const before = browserPss(pid);
  // The peak of each kind of process, and of them all.
  const peak = { ...before };
  const sample = () => {
    for (const [type, size] of Object.entries(browserPss(pid)))
      peak[type] = Math.max(peak[type] || 0, size);
  };
  const timer = setInterval(sample, 50);
  const start = performance.now();
  await page.click("#convert");
  await page.waitForFunction(() => document.body.dataset.state === "done", null,
    { timeout: 600000 });
  const seconds = (performance.now() - start) / 1000;
  clearInterval(timer);
  sample();
  const tableBytes = await page.evaluate(() => {
    const text = document.getElementById("table").textContent;
    return Number(text.replace(/.*\(([\d,]+) bytes\).*/, "$1").replace(/,/g, ""));
  });
  const mb = (x) => (x / 1e6).toFixed(0);
  console.log(`${memoryMib} MiB input, ${mb(tableBytes)} MB table, ${seconds.toFixed(1)} s; ` +
    "Pss in MB:");
  for (const type of Object.keys(peak))
    console.log(`  ${type.padEnd(12)} ${mb(before[type] || 0).padStart(6)} before, ` +
      `${mb(peak[type]).padStart(6)} at most, grew by ${mb(peak[type] - (before[type] || 0))}`);
  console.log((await page.textContent("#console")).trim().split("\n").slice(-3).join("\n"));
  await page.close();
}

async function main() {
  const browser = await startBrowser();
  try {
    if (memoryMib !== null) {
      await measureMemory(browser);
      return;
    }
    const file = path.join(work, "input.zeb");
    makeInput(megabytes * 1000 * 1000, file);
    const table = path.join(work, "native.txt");
    const page = await browser.context.newPage();
    await pageSeconds(page, file); // a first run to warm the caches
    const native = [];
    const web = [];
    for (let i = 0; i < runs; i++) {
      native.push(nativeSeconds(file, table));
      web.push(await pageSeconds(page, file));
    }
    const ratios = web.map((t, i) => t / native[i]);
    console.log(`${megabytes} MB of ${kind ? "longs" : "doubles"}, ${runs} runs; ` +
      "least, median, greatest:");
    console.log(`  native on CPU ${cpu}:      ${summary(native)} s`);
    console.log(`  page, click to done: ${summary(web)} s`);
    console.log(`  page / native:       ${summary(ratios)}`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
