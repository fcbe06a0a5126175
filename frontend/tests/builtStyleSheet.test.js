// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, inject, it } from 'vitest';
import { cascade, computeValue, expectedValue, readStyleSheet } from './support/styleSheet.js';
import { MONO_STACK, PALETTE, SANS_STACK, STYLE_VOCABULARY } from './support/styleVocabulary.js';

let sheet;
let utilities;

beforeAll(() => {
  const assets = join(inject('builtPageDir'), 'assets');
  const cssFile = readdirSync(assets).find((name) => name.endsWith('.css'));
  sheet = readStyleSheet(readFileSync(join(assets, cssFile), 'utf8'));
  utilities = sheet.rules
    .map((rule, order) => ({ ...rule, order }))
    .filter((rule) => rule.layer === 'utilities')
    .map((rule) => ({ ...rule, ...utilityShape(rule.selector, rule.conditions) }));
});

const CLASS = String.raw`\.((?:\\.|[\w-])+)`;
const unescape = (name) => name.replace(/\\(.)/g, '$1');

// The condition of the rules of the desktop's dark style.
const DARK = 'media (prefers-color-scheme:dark)';
// The condition of the rules of a narrow view, as Tailwind writes max-sm.
const NARROW = 'media notalland(min-width:40rem)';
const CONDITIONS = { hover: ['media (hover:hover)'], narrow: [NARROW] };

// Every utility rule takes one of five shapes: classes on the element itself,
// one class on the element in a narrow view, one class while hovered, one
// class while focused by the keyboard, or one class styling all children but
// the last with zero specificity.
function utilityShape(selector, conditions) {
  if (new RegExp(`^(?:${CLASS})+$`).test(selector)) {
    const classes = [...selector.matchAll(new RegExp(CLASS, 'g'))].map((m) => unescape(m[1]));
    const narrow = conditions.length === 1 && conditions[0] === NARROW;
    return { shape: narrow ? 'narrow' : 'element', classes, specificity: classes.length };
  }
  let match = selector.match(new RegExp(`^${CLASS}:hover$`));
  if (match) return { shape: 'hover', classes: [unescape(match[1])], specificity: 2 };
  match = selector.match(new RegExp(`^${CLASS}:focus-visible$`));
  if (match) return { shape: 'focus', classes: [unescape(match[1])], specificity: 2 };
  match = selector.match(new RegExp(`^:where\\(${CLASS}>:not\\(:last-child\\)\\)$`));
  if (match) return { shape: 'children', classes: [unescape(match[1])], specificity: 0 };
  return { shape: 'unknown', classes: [] };
}

function compare(winners, expected) {
  const customs = Object.fromEntries(Object.entries(winners).filter(([p]) => p.startsWith('--')));
  const actual = Object.fromEntries(
    Object.entries(winners)
      .filter(([property]) => !property.startsWith('--'))
      .map(([property, value]) => [property, computeValue(property, value, sheet, customs)]),
  );
  const wanted = Object.fromEntries(Object.entries(expected).map(([p, v]) => [p, expectedValue(p, v)]));
  expect(actual).toEqual(wanted);
}

describe('built style sheet: class vocabulary', () => {
  it.each(Object.entries(STYLE_VOCABULARY))('%s', (name, { on, with: companions = [], declarations }) => {
    const own = utilities.filter((rule) => rule.classes.includes(name));
    expect(own.length).toBeGreaterThan(0);
    expect(new Set(own.map((rule) => rule.shape))).toEqual(new Set([on]));

    const present = new Set([name, ...companions]);
    const matching = utilities.filter(
      (rule) => rule.shape === on && rule.classes.every((c) => present.has(c)),
    );
    compare(cascade(matching), declarations);
  });

  it('has no rule for a class outside the vocabulary, and no rule of another shape', () => {
    const strays = utilities.filter(
      (rule) => rule.shape === 'unknown' || rule.classes.some((c) => !(c in STYLE_VOCABULARY)),
    );
    expect(strays.map((rule) => rule.selector)).toEqual([]);
  });

  it('bg-opacity-50 does not change bg-black alone', () => {
    const blackOnly = utilities.filter((rule) => rule.shape === 'element' && rule.classes.every((c) => c === 'bg-black'));
    compare(cascade(blackOnly), { 'background-color': '#000' });
  });

  // The focus ring's rules may follow the hover rules: they set the outline,
  // which no other class sets; so may the narrow view's, which set no colour.
  it('keeps hover rules after every other class, and only where the primary pointer can hover', () => {
    const shapes = utilities.map((rule) => rule.shape).filter((shape) => shape !== 'focus' && shape !== 'narrow');
    const firstHover = shapes.indexOf('hover');
    expect(firstHover).toBeGreaterThan(0);
    expect(shapes.slice(firstHover).every((shape) => shape === 'hover')).toBe(true);
    for (const rule of utilities) {
      expect(rule.conditions).toEqual(CONDITIONS[rule.shape] ?? []);
    }
  });
});

describe('built style sheet: cascade and theme', () => {
  it('declares the layers theme, base, components, utilities in that order', () => {
    const layers = sheet.layerOrder.filter((name) => ['theme', 'base', 'components', 'utilities'].includes(name));
    expect(layers).toEqual(['theme', 'base', 'components', 'utilities']);
  });

  it('sets only the body background outside the layers, to #f8fafc, and the darkest grey in the dark', () => {
    const unlayered = sheet.rules.filter((rule) => rule.layer === null);
    expect(unlayered.map((rule) => [rule.selector, rule.conditions, rule.declarations])).toEqual([
      ['body', [], [{ property: 'background-color', value: '#f8fafc' }]],
      ['body', [DARK], [{ property: 'background-color', value: '#030712' }]],
    ]);
  });

  // Every colour of the page has a shade of its own in the dark but black,
  // the overlay's dimming, and the web view draws its own parts to match.
  it('gives every colour but black a dark shade, and lets the web view follow the dark style', () => {
    const dark = sheet.rules.filter((rule) => rule.layer === 'theme' && rule.conditions.includes(DARK));
    expect(dark.map((rule) => rule.selectors)).toEqual([[':root', ':host']]);
    const shaded = dark[0].declarations.map((d) => d.property).sort();
    const colours = Object.keys(sheet.theme).filter((token) => token.startsWith('--color-') && token !== '--color-black');
    expect(shaded).toEqual(colours.sort());
    for (const { property, value } of dark[0].declarations) expect(value, property).not.toBe(sheet.theme[property]);
    expect(reset(':root')['color-scheme']).toBe('light dark');
  });

  it.each([
    ['--font-sans', SANS_STACK],
    ['--font-mono', MONO_STACK],
    ['--spacing', '.25rem'],
    ['--container-md', '28rem'],
    ['--container-2xl', '42rem'],
    ['--text-sm', '.875rem'],
    ['--text-sm--line-height', 'calc(1.25/.875)'],
    ['--text-lg', '1.125rem'],
    ['--text-lg--line-height', 'calc(1.75/1.125)'],
    ['--text-2xl', '1.5rem'],
    ['--text-2xl--line-height', 'calc(2/1.5)'],
    ['--font-weight-medium', '500'],
    ['--font-weight-semibold', '600'],
    ['--font-weight-bold', '700'],
    ['--radius-lg', '.5rem'],
    ['--default-transition-duration', '.15s'],
    ['--default-transition-timing-function', 'cubic-bezier(.4,0,.2,1)'],
    ['--default-font-family', SANS_STACK],
    ['--default-mono-font-family', MONO_STACK],
    ...Object.entries(PALETTE).map(([name, value]) => [`--color-${name}`, value]),
  ])('theme token %s is %s', (token, value) => {
    expect(sheet.theme[token]).toBeDefined();
    expect(computeValue(token, sheet.theme[token], sheet)).toBe(expectedValue(token, value));
  });
});

// The declarations of the reset's rules that name `selector` in their list,
// later rules winning.
function reset(selector) {
  const rules = sheet.rules
    .map((rule, order) => ({ ...rule, order, specificity: 0 }))
    .filter((rule) => rule.layer === 'base' && rule.conditions.length === 0 && rule.selectors.includes(selector));
  return cascade(rules);
}

const FORM_CONTROL = {
  font: 'inherit',
  'font-feature-settings': 'inherit',
  'font-variation-settings': 'inherit',
  'letter-spacing': 'inherit',
  color: 'inherit',
  opacity: '1',
  'background-color': 'transparent',
  'border-radius': '0',
};
const BOX = { 'box-sizing': 'border-box', border: '0 solid', margin: '0', padding: '0' };
const HEADING = { 'font-size': 'inherit', 'font-weight': 'inherit' };
const MONO = { 'font-family': MONO_STACK, 'font-size': '1em' };

describe('built style sheet: base reset', () => {
  it.each([
    ['*', BOX],
    [':before', BOX],
    [':after', BOX],
    ['html', {
      'line-height': '1.5',
      'font-family': SANS_STACK,
      'tab-size': '4',
      '-webkit-text-size-adjust': '100%',
      '-webkit-tap-highlight-color': 'transparent',
      'font-feature-settings': 'normal',
      'font-variation-settings': 'normal',
    }],
    ...['h1', 'h2', 'h3', 'h4', 'h5', 'h6'].map((heading) => [heading, HEADING]),
    ...['code', 'kbd', 'samp', 'pre'].map((tag) => [tag, MONO]),
    ['table', { 'text-indent': '0', 'border-color': 'inherit', 'border-collapse': 'collapse' }],
    ['button', { ...FORM_CONTROL, appearance: 'button' }],
    ...['input', 'select', 'optgroup', 'textarea', '::file-selector-button'].map((control) => [control, FORM_CONTROL]),
    ['[hidden]:where(:not([hidden=until-found]))', { display: 'none !important' }],
  ])('%s', (selector, expected) => {
    const winners = reset(selector);
    const picked = Object.fromEntries(Object.keys(expected).map((property) => [property, winners[property]]));
    for (const property of Object.keys(expected)) expect(picked[property], property).toBeDefined();
    compare(picked, expected);
  });
});
