import { defineConfig } from 'vitest/config';
import tailwindcss from '@tailwindcss/vite';

// Vite adds `crossorigin` to every tag it injects; the page's style sheet is
// linked as a plain same-origin sheet, so the attribute is dropped from it.
function plainStylesheetLink() {
  return {
    name: 'velmarin-plain-stylesheet-link',
    transformIndexHtml: {
      order: 'post',
      handler: (html) => html.replace(/<link rel="stylesheet" crossorigin /g, '<link rel="stylesheet" '),
    },
  };
}

export default defineConfig({
  plugins: [tailwindcss(), plainStylesheetLink()],
  // JSX compiles against React's automatic runtime, so components need no React import.
  esbuild: { jsx: 'automatic' },
  // The executable carries what the build writes: index.html, the first script,
  // the formatter's script, which the first one imports only when the
  // formatted view is asked for, the word diff's script, imported only when a
  // changed approval is shown, the query shapes' script, imported only when
  // they are shown, and one style sheet. There is no public
  // folder to copy, and no module-preload polyfill: WebKit preloads modules
  // itself.
  publicDir: false,
  build: {
    modulePreload: { polyfill: false },
  },
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.{js,jsx}'],
    setupFiles: ['tests/support/setup.js'],
    // Builds the page once into a scratch folder for the tests of the built files.
    globalSetup: ['tests/support/buildPage.js'],
  },
});
