// @vitest-environment node
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { JSDOM } from 'jsdom';
import { beforeAll, describe, expect, inject, it } from 'vitest';

// The script the page loads first must stay small: the web view reads and
// compiles all of it before the first screen shows.
const FIRST_SCRIPT_LIMIT = 245_000;

// The scripts the first one loads when they are first asked for, by the
// start of their names: the formatter, the differ, the query shapes, the
// question before approving all, a query's effect, the decision history and
// the two help boxes.
const LOADED_WHEN_ASKED = [
  'formatQuery-',
  'wordChanges-',
  'ShapesView-',
  'ApproveAllDialog-',
  'EffectSection-',
  'DecisionHistoryScreen-',
  'ShortcutsDialog-',
  'AboutDialog-',
];
// What more than one of those loads: the help boxes' texts, and the list of
// named facts the About box and the history's entries show.
const SHARED = ['helpTexts-', 'FactList-'];

let dir;
let assets;
let script;
let formatter;
let differ;
let lazyScripts;
let styleSheet;

const scriptNamed = (start) => assets.find((name) => name.startsWith(start) && name.endsWith('.js'));

beforeAll(() => {
  dir = inject('builtPageDir');
  assets = readdirSync(join(dir, 'assets')).sort();
  script = scriptNamed('index-');
  formatter = scriptNamed('formatQuery-');
  differ = scriptNamed('wordChanges-');
  lazyScripts = LOADED_WHEN_ASKED.map(scriptNamed);
  styleSheet = assets.find((name) => name.endsWith('.css'));
});

const read = (name) => readFileSync(join(dir, 'assets', name), 'utf8');

const describeElement = (el) => [el.tagName.toLowerCase(), Object.fromEntries([...el.attributes].map((a) => [a.name, a.value]))];

describe('built page files', () => {
  it('are exactly index.html, the first script, those it loads when asked, the parts they share and one style sheet under assets/', () => {
    expect(readdirSync(dir).sort()).toEqual(['assets', 'index.html']);
    expect(assets).toHaveLength(LOADED_WHEN_ASKED.length + SHARED.length + 2);
    expect(script).toBeDefined();
    for (const lazy of lazyScripts) expect(lazy).toBeDefined();
    for (const shared of SHARED) expect(scriptNamed(shared)).toBeDefined();
    expect(styleSheet).toBeDefined();
  });

  it('the document has the declared head and an empty root element, naming the built files', () => {
    const html = readFileSync(join(dir, 'index.html'), 'utf8');
    const { document } = new JSDOM(html).window;

    expect(document.doctype?.name).toBe('html');
    expect(document.compatMode).toBe('CSS1Compat');
    expect(describeElement(document.documentElement)).toEqual(['html', { lang: 'tr' }]);
    expect([...document.head.children].map(describeElement)).toEqual([
      ['meta', { charset: 'UTF-8' }],
      ['meta', { name: 'viewport', content: 'width=device-width, initial-scale=1.0' }],
      ['title', {}],
      ['script', { type: 'module', crossorigin: '', src: `/assets/${script}` }],
      ['link', { rel: 'stylesheet', href: `/assets/${styleSheet}` }],
    ]);
    expect(document.title).toBe('velmarin');
    expect([...document.body.childNodes].filter((n) => n.nodeType !== n.TEXT_NODE || n.data.trim()).map(describeElement))
      .toEqual([['div', { id: 'root' }]]);
    expect(document.getElementById('root').childNodes).toHaveLength(0);
  });

  it('the first script imports no other file up front, and the style sheet references none', () => {
    expect(read(script)).not.toMatch(/(^|;)import[\s{*"']/);
    expect(read(styleSheet)).not.toMatch(/url\(|@import/);
  });

  it('the first script loads the others only when asked, its only dynamic imports', () => {
    expect([...read(script).matchAll(/\bimport\(([^)]*)\)/g)].map((m) => m[1]).sort()).toEqual(
      lazyScripts.map((name) => `"./${name}"`).sort(),
    );
  });

  // The formatter's dialect lists and parse errors, and the diff library's
  // word splitting, are their own scripts', not in the first one.
  it.each([
    ['the formatter', () => formatter, 'SQL dialect used'],
    ['the SQLite dialect', () => formatter, 'LOAD_EXTENSION'],
    ['the word diff', () => differ, 'lastComponent'],
  ])('%s is in its own script alone', (_, own, mark) => {
    expect(read(own())).toContain(mark);
    expect(read(script)).not.toContain(mark);
  });

  it(`the first script is under ${FIRST_SCRIPT_LIMIT} bytes`, () => {
    expect(statSync(join(dir, 'assets', script)).size).toBeLessThan(FIRST_SCRIPT_LIMIT);
  });
});
