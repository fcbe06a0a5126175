import js from '@eslint/js';
import react from 'eslint-plugin-react';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// The page's sources run in the web view, its tests under Vitest in jsdom and
// its build files under Node; the page side of the bridge, in the shell's
// folders, runs in the web view too. The hooks rules are errors: a hook
// called out of order or an effect that misses what it reads is a fault, not
// a style.
export default [
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  {
    files: ['**/*.{js,jsx}'],
    ...react.configs.flat.recommended,
  },
  {
    files: ['**/*.{js,jsx}'],
    ...react.configs.flat['jsx-runtime'],
  },
  {
    files: ['**/*.{js,jsx}'],
    plugins: { 'react-hooks': reactHooks },
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      parserOptions: { ecmaFeatures: { jsx: true } },
      globals: globals.browser,
    },
    settings: { react: { version: '18.3' } },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // The components' props are plain objects described in their comments;
      // the page has no PropTypes.
      'react/prop-types': 'off',
    },
  },
  {
    files: ['tests/**/*.{js,jsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.vitest } },
  },
  {
    files: ['*.config.js', 'tests/support/buildPage.js'],
    languageOptions: { globals: globals.node },
  },
  // The bridge's scripts, which the window puts on the page as classic
  // scripts before the page's own. ESLint reads nothing outside the folder
  // it takes as the base, so the lint script reads these from the
  // repository's root, with this file named: the paths are from there.
  {
    files: ['shell/scripts/*.js', 'shell/gtk/scripts/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
];
