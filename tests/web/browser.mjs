// Shared pieces of the browser tests: a static server for build-web/ on a loopback port and
// Debian's Chromium, headless with software WebGL, driven through the DevTools protocol.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

// Serves the files of `root` (no listing, nothing outside it) on 127.0.0.1 at a free port, gzip
// when the browser asks for it, as a server would send them.
export async function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const rel = path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, '');
    const file = path.join(root, rel || 'index.html');
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(req.method === 'HEAD' && url.pathname === '/' ? 200 : 404);
      return res.end();
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    if (req.method === 'HEAD') {
      res.writeHead(200, headers);
      return res.end();
    }
    const body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip' });
      return res.end(zlib.gzipSync(body));
    }
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'servicebay-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // Software WebGL when there is no GPU.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
    defaultViewport: null, protocolTimeout: 600_000,
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Opens the page at a size; the page's console and errors go to our output.
// Every uncaught error of every page opened (a fault of the program, e.g. a trap of the WebAssembly).
export const pageErrors = [];

// `requests`, when given, collects every request the page makes from its start ("METHOD url").
export async function openPage(browser, url, width, height, { mobile = false, requests = null } = {}) {
  const page = await browser.newPage();
  if (requests) page.on('request', (r) => requests.push(`${r.method()} ${r.url()}`));
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: mobile, hasTouch: mobile });
  page.on('console', (m) => { if (process.env.SB_WEB_VERBOSE) console.log(`  page: ${m.text()}`); });
  page.on('pageerror', (e) => {
    pageErrors.push(e.message);
    console.log(`  page error: ${e.message}`);
  });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}
