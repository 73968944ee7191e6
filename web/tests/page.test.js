// The page in a real headless Chromium, opened from file:// in the unpacked web
// package: it converts the samples and a generated input of each kind, chosen
// by the file input or dropped on the page, and its console text and the table
// it offers for download are the native program's, byte for byte; and it makes
// no network request. A screenshot of the page after a conversion is kept.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, test } = require("node:test");
const s = require("./support.js");
const { convertOnPage, startBrowser } = require("./browser.js");

const screenshot = process.env.QUIRVEN_SCREENSHOT || path.join(s.root, "build-web/page.png");
const inputs = fs.mkdtempSync(path.join(os.tmpdir(), "quirven-inputs-"));
let browser;

before(async () => {
  browser = await startBrowser();
});

after(async () => {
  await browser.close();
  fs.rmSync(inputs, { recursive: true, force: true });
});

// Converts the file on the page and compares with the native program; the page.
async function expectNativeResult(file, columns, kind, options) {
  const name = path.basename(file);
  const args = s.pageWords(name, columns, kind);
  const native = s.runNative({ name, bytes: fs.readFileSync(file) }, args);
  const page = await browser.context.newPage();
  await convertOnPage(page, file, columns, kind, options);
  assert.deepEqual(await page.evaluate(() => window.statesSeen), ["converting", "done"]);
  const shown = await page.textContent("#console");
  assert.equal(shown, native.console.toString("utf8"));
  if (native.table === null) {
    assert.equal(await page.isHidden("#table"), true);
    return page;
  }
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#table")]);
  assert.equal(download.suggestedFilename(), args[4]);
  const table = fs.readFileSync(await download.path());
  assert.ok(table.equals(native.table), `the table of ${name} differs`);
  assert.equal(await page.evaluate(() => document.getElementById("progress").value), 1);
  return page;
}

test("the samples, chosen by the file input", async () => {
  for (const [name, columns, kind] of [["measurement.zeb", 2, 0], ["counts.zeb", 3, 1]]) {
    const page = await expectNativeResult(path.join(s.root, "examples", name), columns, kind);
    assert.equal(await page.locator("#plot canvas").count(), 1, "no plot");
    if (name === "measurement.zeb") await page.screenshot({ path: screenshot, fullPage: true });
    await page.close();
  }
});

test("doubles of every kind, dropped on the page", async () => {
  const file = path.join(inputs, "doubles.zeb");
  fs.writeFileSync(file, s.everyKindOfDouble());
  await (await expectNativeResult(file, 3, 0, { drop: true })).close();
});

test("longs of every kind", async () => {
  const file = path.join(inputs, "longs.zeb");
  fs.writeFileSync(file, s.everyKindOfLong());
  await (await expectNativeResult(file, 7, 1)).close();
});

// About 20 MB of doubles, whose table of 50 MB is past the 16 MiB of memory
// that the tests give it.
function largeInput() {
  const file = path.join(inputs, "large.zeb");
  if (!fs.existsSync(file))
    fs.writeFileSync(file, Buffer.concat(Array(32).fill(s.everyKindOfDouble())));
  return file;
}

test("a table past the browser's memory, kept on disk, is whole", async () => {
  await (await expectNativeResult(largeInput(), 2, 0, { tableMemory: 16 << 20 })).close();
});

// As in the browsers that lack WebAssembly.Suspending.
test("unsuspending, the worker reads the file itself and the page keeps the table", async () => {
  const large = largeInput();
  const counts = path.join(s.root, "examples/counts.zeb");
  await (await expectNativeResult(large, 3, 0, { tableMemory: 16 << 20, unsuspending: true }))
    .close();
  await (await expectNativeResult(counts, 3, 1, { unsuspending: true })).close();
});

test("refused settings show the program's help, and offer no table", async () => {
  const file = path.join(inputs, "refused.zeb");
  fs.writeFileSync(file, s.doublesOf([1, 2, 3]));
  const page = await expectNativeResult(file, 0, 0);
  assert.equal(await page.locator("#plot canvas").count(), 0);
  await page.close();
});

test("no request left the computer", () => {
  assert.deepEqual(browser.requests, []);
});
