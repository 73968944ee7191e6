// Debian's Chromium, headless, for the page's tests and its benchmark: started
// through playwright-core (npm, the driver alone: it never downloads a browser
// of its own) with a new empty profile, and without a network, which every
// request to one is counted against.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const url = require("node:url");
const { execFileSync } = require("node:child_process");
const { root } = require("./support.js");

const modules =
  process.env.QUIRVEN_NODE_MODULES || path.join(root, "build-web/web/npm/node_modules");
const { chromium } = require(path.join(modules, "playwright-core"));

function chromiumPath() {
  if (process.env.QUIRVEN_CHROMIUM) return process.env.QUIRVEN_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

// The unpacked web package's folder.
const pageFolder = path.resolve(process.env.QUIRVEN_PAGE || path.join(root, "build-web/web/page"));
const pageAddress = url.pathToFileURL(path.join(pageFolder, "index.html")).href;

// Starts the browser; close() ends it and removes its profile. requests lists
// every request the pages made other than for files and in-page data.
async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quirven-chromium-"));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "quirven-downloads-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    // Chromium's sandbox needs a user other than root.
    chromiumSandbox: process.getuid() !== 0,
    acceptDownloads: true,
    downloadsPath: downloads,
    viewport: { width: 1000, height: 900 },
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND"],
  });
  const requests = [];
  const local = /^(file|blob|data):/;
  context.on("request", (request) => {
    if (!local.test(request.url())) requests.push(request.url());
  });
  await context.route(/^(?!file:|blob:|data:)/, (route) => {
    requests.push(route.request().url());
    return route.abort();
  });
  return {
    context,
    profile,
    requests,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
      fs.rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// Opens the page, chooses file (by the file input, or by dropping it), sets
// the columns and the kind and converts; resolves when the page is done. With
// tableMemory, the page keeps that many bytes of the table in memory; with
// unsuspending, the page finds no WebAssembly.Suspending, as in the browsers
// that lack it.
async function convertOnPage(page, file, columns, kind,
                             { drop = false, tableMemory = 0, unsuspending = false } = {}) {
  if (unsuspending) await page.addInitScript(() => delete WebAssembly.Suspending);
  await page.goto(pageAddress);
  if (tableMemory) {
    await page.evaluate((bytes) => {
      document.body.dataset.tableMemory = bytes;
    }, tableMemory);
  }
  await page.evaluate(() => {
    window.statesSeen = [];
    new MutationObserver(() => window.statesSeen.push(document.body.dataset.state))
      .observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
  });
  if (drop) {
    const bytes = fs.readFileSync(file).toString("base64");
    await page.evaluate(([name, base64]) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], name));
      document.getElementById("drop").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [path.basename(file), bytes]);
  } else {
    await page.setInputFiles("#zeb-file", file);
  }
  await page.fill("#columns", String(columns));
  await page.selectOption("#kind", String(kind));
  await page.click("#convert");
  await page.waitForFunction(() => document.body.dataset.state === "done", null,
    { timeout: 120000 });
}

module.exports = { convertOnPage, pageAddress, pageFolder, startBrowser };
