// Plays one level of the browser build in headless Chromium: serves the build folder on the loopback
// address, opens index.html?autoplay=1&seed=7 at a phone's size with touch, reads the bot's lines
// from the console and fails unless the level is won. Then checks the save: prefs.json is in the
// browser's IndexedDB, survives a reload, and a corrupt stored save is moved aside as on the desktop;
// then a touch on the play button starts a level.
// Usage: node autoplay.mjs WEB_DIR SCREENSHOT.png [timeout-seconds]
// The browser is `chromium` on PATH, or PEEKABOO_CHROMIUM.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const [webDir, shotPath, timeoutArg] = process.argv.slice(2);
if (!webDir || !shotPath) {
  console.error("usage: node autoplay.mjs WEB_DIR SCREENSHOT.png [timeout-seconds]");
  process.exit(2);
}
const timeoutMs = 1000 * Number(timeoutArg || 600);

function findChromium() {
  if (process.env.PEEKABOO_CHROMIUM) return process.env.PEEKABOO_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png" };
const server = createServer(async (req, res) => {
  const url = new URL(req.url, "http://localhost");
  const file = path.join(webDir, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ""));
  try {
    if (!(await stat(file)).isFile()) throw new Error("not a file");
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    res.end(await readFile(file));
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

const exe = findChromium();
if (!exe) {
  console.error("web test: no chromium on PATH (scripts/setup.sh installs Debian's)");
  process.exit(2);
}
const profile = mkdtempSync(path.join(tmpdir(), "peekaboo-chromium-"));
// Chromium's background services only knock on a closed network; WebGL2 runs on SwiftShader.
const context = await chromium.launchPersistentContext(profile, {
  executablePath: exe,
  headless: true,
  args: ["--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 1,  // SwiftShader draws every pixel on the CPU: a phone's size at one pixel per point
  isMobile: true,
  hasTouch: true,
});

let failed = false;
const fail = (why) => {
  console.log("web test: FAILED " + why);
  failed = true;
};

function watch(page) {
  const lines = [];
  const waiters = [];
  page.on("console", (m) => {
    const t = m.text();
    lines.push(t);
    if (/^\[(bot|web)\]|\[Prefs\]|Error|error/.test(t)) console.log("  page: " + t);
    for (const w of waiters.slice()) if (w.re.test(t)) { waiters.splice(waiters.indexOf(w), 1); w.ok(t); }
  });
  const errors = [];
  page.on("pageerror", (e) => {
    errors.push(e.message);
    console.log("  page error: " + e.message);
    // A page that threw will not answer: stop waiting for it.
    for (const w of waiters.splice(0)) w.ok(null);
  });
  const waitFor = (re, ms) => {
    const seen = lines.find((t) => re.test(t));
    if (seen) return Promise.resolve(seen);
    if (errors.length) return Promise.resolve(null);
    return new Promise((ok) => {
      const w = { re, ok };
      waiters.push(w);
      setTimeout(() => { if (waiters.includes(w)) { waiters.splice(waiters.indexOf(w), 1); ok(null); } }, ms);
    });
  };
  return { lines, errors, waitFor };
}

const readStored = (page) => page.evaluate(() => new Promise((ok) => {
  const rq = indexedDB.open("/save");
  rq.onerror = () => ok(null);
  rq.onsuccess = () => {
    const db = rq.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) return ok({});
    const out = {};
    const cur = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
    cur.onsuccess = (e) => {
      const c = e.target.result;
      if (!c) return ok(out);
      const v = c.value;
      out[c.key] = v && v.contents ? new TextDecoder().decode(v.contents) : null;
      c.continue();
    };
  };
}));

const started = Date.now();
try {
  // 1. The bot plays a level through the page.
  const page = context.pages()[0] || (await context.newPage());
  const log = watch(page);
  await page.goto(base + "?autoplay=1&seed=7");
  const end = await log.waitFor(/^\[web\] autoplay (won|failed)/, timeoutMs);
  if (log.errors.length) throw new Error("the page threw: " + log.errors[0]);
  if (!end) fail(`no result from the bot within ${timeoutMs / 1000} s`);
  else if (!/won/.test(end) || !log.lines.some((t) => /^\[bot\].* level \d+ won on /.test(t))) fail("the bot did not win its level");
  await page.waitForTimeout(2500);  // the win screen settles
  await page.screenshot({ path: shotPath });
  console.log(`web test: screenshot ${shotPath} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  for (const t of log.lines.filter((t) => /frame cpu time/.test(t))) console.log("web test: " + t);

  // 2. The save is in IndexedDB and survives a reload.
  await page.waitForTimeout(500);
  let stored = await readStored(page);
  const prefs = stored && stored["/save/prefs.json"];
  if (!prefs) fail("no /save/prefs.json in IndexedDB after the level");
  else {
    try {
      const parsed = JSON.parse(prefs);
      console.log(`web test: stored save has ${Object.keys(parsed).length} keys`);
    } catch { fail("the stored prefs.json does not parse"); }
  }
  await page.goto(base + "?seed=7");
  await page.waitForFunction(() => document.getElementById("status")?.textContent === "Tap to play", null, { timeout: 60000 });
  stored = await readStored(page);
  if (!stored || stored["/save/prefs.json"] !== prefs) fail("the save did not survive a reload");
  // The game reads it back: the next start goes on with level 2's house.
  const log1 = watch(page);
  await page.goto(base + "?autoplay=1&seed=7");
  const loaded = await log1.waitFor(/^\[bot\].* map loaded /, 60000);
  if (!loaded || /map loaded Map0 /.test(loaded)) fail("after a reload the game did not go on from the save: " + loaded);
  else console.log("web test: after a reload " + loaded.replace(/^\[bot\] t=\S+ /, ""));
  await page.goto(base + "?seed=7");
  await page.waitForFunction(() => document.getElementById("status")?.textContent === "Tap to play", null, { timeout: 60000 });

  // 3. A corrupt stored save is kept aside and the game starts from defaults.
  await page.evaluate(() => new Promise((ok, bad) => {
    const rq = indexedDB.open("/save");
    rq.onsuccess = () => {
      const tx = rq.result.transaction("FILE_DATA", "readwrite");
      const st = tx.objectStore("FILE_DATA");
      const g = st.get("/save/prefs.json");
      g.onsuccess = () => {
        const v = g.result;
        v.contents = new TextEncoder().encode("{ not json");
        v.timestamp = new Date();
        st.put(v, "/save/prefs.json");
      };
      tx.oncomplete = () => ok();
      tx.onerror = () => bad(tx.error);
    };
  }));
  const page2 = await context.newPage();
  const log2 = watch(page2);
  await page.close();
  await page2.goto(base + "?seed=7");
  await page2.waitForFunction(() => document.getElementById("status")?.textContent === "Tap to play", null, { timeout: 60000 });
  await page2.tap("#start");  // a player's tap starts the game
  const moved = await log2.waitFor(/\[Prefs\].*does not parse.*kept as/, 30000);
  if (!moved) fail("the corrupt stored save was not reported and moved aside");
  await page2.waitForTimeout(1000);
  // The game goes on: no uncaught error, and frames keep coming after the report.
  if (log2.errors.length || log2.lines.some((t) => /^Aborted\(|RuntimeError/.test(t))) fail("the game stopped on the corrupt save");
  const frames = await page2.evaluate(() => new Promise((ok) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => (++n < 10 && performance.now() - t0 < 10000 ? requestAnimationFrame(tick) : ok(n));
    requestAnimationFrame(tick);
  }));
  if (frames < 10) fail("the page stopped drawing after the corrupt save");

  // 4. A finger on the page plays: a touch on the home screen's play button starts the level.
  if (!(await log2.waitFor(/\[LoadingScreen\] fade out/, 60000))) fail("the home screen's map did not load");
  const vp = page2.viewportSize();
  await page2.touchscreen.tap(vp.width / 2, vp.height * 0.64);  // the play button, below the middle
  if (!(await log2.waitFor(/\[Game\] state Playing/, 30000))) fail("a touch on the play button did not start the level");
  if (!log2.lines.some((t) => /\[Game\] state Playing/.test(t))) fail("no level started by touch");
  else console.log("web test: a touch on play started the level");
} catch (e) {
  fail(String(e && e.stack || e));
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failed ? "web test: 0 passed, 1 failed" : "web test: 1 passed, 0 failed");
process.exit(failed ? 1 : 0);
