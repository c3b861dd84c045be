// The profile a page holds, read with the game's own vorlo-prefs (desktop build) from a copy of its store files.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repo } from './browser.mjs';

// The desktop game and tools the tests compare with: VORLO_WEB_DESKTOP's (scripts/web sets it), else the plain
// build's.
export function desktopTool(name) {
  const path = join(process.env.VORLO_WEB_DESKTOP || join(repo, 'build-test', 'bin'), name);
  if (!existsSync(path)) throw new Error(`no desktop ${path}`);
  return path;
}

// Every profile property (vorlo-prefs profile) of the page's store, as the page's file system has it now.
export async function readProfile(page, folder = '/profile/Vorlo') {
  const files = await page.evaluate(`(() => { const out = {};
    for (const name of ['prefs.db', 'prefs.db-wal']) {
      try { const bytes = FS.readFile('${folder}/' + name); let text = '';
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        out[name] = btoa(text); } catch (e) { /* not there */ }
    }
    return out; })()`);
  const dir = mkdtempSync(join(tmpdir(), 'vorlo-web-profile-'));
  try {
    for (const [name, data] of Object.entries(files)) writeFileSync(join(dir, name), Buffer.from(data, 'base64'));
    const text = execFileSync(desktopTool('vorlo-prefs'), ['--data-dir', dir, 'profile'], { encoding: 'utf8' });
    const list = execFileSync(desktopTool('vorlo-prefs'), ['--data-dir', dir, 'list'], { encoding: 'utf8' });
    const values = {};
    for (const line of (text + list).split('\n')) {
      const at = line.indexOf('=');
      if (at > 0) values[line.slice(0, at)] = line.slice(at + 1);
    }
    return values;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
