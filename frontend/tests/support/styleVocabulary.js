// What each style class of the page must do, written as plain CSS values.
// `on` says where the declarations apply: the element itself, the element in
// a narrow view (narrower than 40rem: a small window, or a large zoom), the
// element while hovered (only where the pointer can hover), the element while
// the keyboard has brought the focus to it, or every child but the last.
// `with` names classes that must accompany the class for it to take effect.

export const PALETTE = {
  white: '#fff',
  black: '#000',
  'gray-50': 'oklch(98.5% .002 247.839)',
  'gray-100': 'oklch(96.7% .003 264.542)',
  'gray-200': 'oklch(92.8% .006 264.531)',
  'gray-300': 'oklch(87.2% .01 258.338)',
  'gray-500': 'oklch(55.1% .027 264.364)',
  'gray-600': 'oklch(44.6% .03 256.802)',
  'gray-700': 'oklch(37.3% .034 259.733)',
  'slate-700': 'oklch(37.2% .044 257.287)',
  'slate-800': 'oklch(27.9% .041 260.031)',
  'blue-600': 'oklch(54.6% .245 262.881)',
  'blue-700': 'oklch(48.8% .243 264.376)',
  'green-700': 'oklch(52.7% .154 150.069)',
  'green-100': 'oklch(96.2% .044 156.743)',
  'green-800': 'oklch(44.8% .119 151.328)',
  'amber-100': 'oklch(96.2% .059 95.617)',
  'amber-800': 'oklch(47.3% .137 46.201)',
  'red-100': 'oklch(93.6% .032 17.717)',
  'red-800': 'oklch(44.4% .177 26.899)',
  'red-700': 'oklch(50.5% .213 27.518)',
};

export const SANS_STACK =
  'ui-sans-serif, system-ui, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Segoe UI Symbol", "Noto Color Emoji"';
export const MONO_STACK =
  'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", "Courier New", monospace';

const SMALL_SHADOW = '0 1px 3px 0 #0000001a, 0 1px 2px -1px #0000001a';

const element = (declarations) => ({ on: 'element', declarations });
const narrow = (declarations) => ({ on: 'narrow', declarations });
const hovered = (declarations) => ({ on: 'hover', declarations });
const keyboardFocused = (declarations) => ({ on: 'focus', declarations });
const children = (declarations) => ({ on: 'children', declarations });

const colourClasses = (prefix, property, names, wrap = element) =>
  Object.fromEntries(names.map((name) => [`${prefix}${name}`, wrap({ [property]: PALETTE[name] })]));

export const STYLE_VOCABULARY = {
  // Layout and position
  flex: element({ display: 'flex' }),
  hidden: element({ display: 'none' }),
  'max-sm:hidden': narrow({ display: 'none' }),
  'max-sm:block': narrow({ display: 'block' }),
  'flex-col': element({ 'flex-direction': 'column' }),
  'flex-1': element({ flex: '1' }),
  'flex-wrap': element({ 'flex-wrap': 'wrap' }),
  'items-center': element({ 'align-items': 'center' }),
  'items-end': element({ 'align-items': 'flex-end' }),
  'justify-between': element({ 'justify-content': 'space-between' }),
  'justify-center': element({ 'justify-content': 'center' }),
  'justify-end': element({ 'justify-content': 'flex-end' }),
  'gap-2': element({ gap: '.5rem' }),
  'gap-3': element({ gap: '.75rem' }),
  'space-y-2': children({ 'margin-block-start': '0', 'margin-block-end': '.5rem' }),
  'space-y-4': children({ 'margin-block-start': '0', 'margin-block-end': '1rem' }),
  fixed: element({ position: 'fixed' }),
  'inset-0': element({ inset: '0' }),
  'z-50': element({ 'z-index': '50' }),
  'overflow-hidden': element({ overflow: 'hidden' }),
  'overflow-auto': element({ overflow: 'auto' }),
  // Out of sight, read by a screen reader all the same.
  'sr-only': element({
    position: 'absolute',
    width: '1px',
    height: '1px',
    padding: '0',
    margin: '-1px',
    overflow: 'hidden',
    'clip-path': 'inset(50%)',
    'white-space': 'nowrap',
    'border-width': '0',
  }),

  // Sizing
  'w-full': element({ width: '100%' }),
  'w-24': element({ width: '6rem' }),
  'w-32': element({ width: '8rem' }),
  'w-48': element({ width: '12rem' }),
  'w-1/4': element({ width: '25%' }),
  'max-w-md': element({ 'max-width': '28rem' }),
  'max-w-2xl': element({ 'max-width': '42rem' }),
  'min-h-screen': element({ 'min-height': '100vh' }),
  'min-w-0': element({ 'min-width': '0' }),
  'max-h-[60vh]': element({ 'max-height': '60vh' }),
  'max-h-full': element({ 'max-height': '100%' }),
  'min-h-0': element({ 'min-height': '0' }),
  // Five lines of the element's own text.
  'min-h-[5lh]': element({ 'min-height': '5lh' }),
  'min-w-[52rem]': element({ 'min-width': '52rem' }),
  'max-sm:w-16': narrow({ width: '4rem' }),
  'max-sm:w-20': narrow({ width: '5rem' }),
  'max-sm:w-40': narrow({ width: '10rem' }),

  // Spacing
  'p-4': element({ padding: '1rem' }),
  'p-8': element({ padding: '2rem' }),
  'px-2': element({ 'padding-inline': '.5rem' }),
  'px-3': element({ 'padding-inline': '.75rem' }),
  'px-4': element({ 'padding-inline': '1rem' }),
  'py-1': element({ 'padding-block': '.25rem' }),
  'py-2': element({ 'padding-block': '.5rem' }),
  'py-3': element({ 'padding-block': '.75rem' }),
  'pb-4': element({ 'padding-bottom': '1rem' }),
  'pl-5': element({ 'padding-left': '1.25rem' }),
  'pr-4': element({ 'padding-right': '1rem' }),
  'mr-2': element({ 'margin-right': '.5rem' }),
  'mt-4': element({ 'margin-top': '1rem' }),
  'mb-2': element({ 'margin-bottom': '.5rem' }),
  'mb-6': element({ 'margin-bottom': '1.5rem' }),
  'mb-8': element({ 'margin-bottom': '2rem' }),
  'max-sm:p-0': narrow({ padding: '0' }),
  'max-sm:p-2': narrow({ padding: '.5rem' }),
  'max-sm:p-4': narrow({ padding: '1rem' }),
  'max-sm:px-2': narrow({ 'padding-inline': '.5rem' }),
  'max-sm:px-3': narrow({ 'padding-inline': '.75rem' }),
  'max-sm:py-1': narrow({ 'padding-block': '.25rem' }),

  // Typography
  'font-sans': element({ 'font-family': SANS_STACK }),
  'font-mono': element({ 'font-family': MONO_STACK }),
  'text-sm': element({ 'font-size': '.875rem', 'line-height': 'calc(1.25/.875)' }),
  'text-lg': element({ 'font-size': '1.125rem', 'line-height': 'calc(1.75/1.125)' }),
  'text-2xl': element({ 'font-size': '1.5rem', 'line-height': 'calc(2/1.5)' }),
  'font-medium': element({ 'font-weight': '500' }),
  'font-semibold': element({ 'font-weight': '600' }),
  'font-bold': element({ 'font-weight': '700' }),
  italic: element({ 'font-style': 'italic' }),
  uppercase: element({ 'text-transform': 'uppercase' }),
  'text-left': element({ 'text-align': 'left' }),
  'text-center': element({ 'text-align': 'center' }),
  truncate: element({ overflow: 'hidden', 'white-space': 'nowrap', 'text-overflow': 'ellipsis' }),
  'whitespace-pre-wrap': element({ 'white-space': 'pre-wrap' }),
  'whitespace-nowrap': element({ 'white-space': 'nowrap' }),
  'break-words': element({ 'overflow-wrap': 'break-word' }),
  'break-all': element({ 'word-break': 'break-all' }),
  'list-disc': element({ 'list-style-type': 'disc' }),
  'line-through': element({ 'text-decoration-line': 'line-through' }),
  underline: element({ 'text-decoration-line': 'underline' }),

  // Colours
  ...colourClasses('text-', 'color', ['white', 'gray-500', 'gray-600', 'gray-700', 'slate-700', 'slate-800', 'blue-700', 'green-700', 'green-800', 'amber-800', 'red-800']),
  ...colourClasses('bg-', 'background-color', ['white', 'black', 'gray-50', 'gray-100', 'gray-200', 'gray-300', 'blue-600', 'green-700', 'red-700', 'amber-100', 'red-100', 'green-100']),
  'bg-opacity-50': { on: 'element', with: ['bg-black'], declarations: { 'background-color': 'rgb(0 0 0 / 50%)' } },

  // Borders and corners
  border: element({ 'border-style': 'solid', 'border-width': '1px' }),
  'border-t': element({ 'border-top-style': 'solid', 'border-top-width': '1px' }),
  'border-b': element({ 'border-bottom-style': 'solid', 'border-bottom-width': '1px' }),
  'border-gray-300': element({ 'border-color': PALETTE['gray-300'] }),
  // A field's edge, at 3:1 against the white behind it.
  'border-gray-500': element({ 'border-color': PALETTE['gray-500'] }),
  'border-collapse': element({ 'border-collapse': 'collapse' }),
  'table-fixed': element({ 'table-layout': 'fixed' }),
  'divide-y': children({
    'border-top-width': '0',
    'border-bottom-width': '1px',
    'border-top-style': 'solid',
    'border-bottom-style': 'solid',
  }),
  'divide-gray-200': children({ 'border-color': PALETTE['gray-200'] }),
  rounded: element({ 'border-radius': '.25rem' }),
  'rounded-lg': element({ 'border-radius': '.5rem' }),

  // Shadows and transitions
  shadow: element({ 'box-shadow': SMALL_SHADOW }),
  'shadow-sm': element({ 'box-shadow': SMALL_SHADOW }),
  'shadow-lg': element({ 'box-shadow': '0 10px 15px -3px #0000001a, 0 4px 6px -4px #0000001a' }),
  'shadow-xl': element({ 'box-shadow': '0 20px 25px -5px #0000001a, 0 8px 10px -6px #0000001a' }),
  'transition-colors': element({
    'transition-property': 'color, background-color, border-color, outline-color, text-decoration-color, fill, stroke',
    'transition-duration': '150ms',
    'transition-timing-function': 'cubic-bezier(.4,0,.2,1)',
  }),

  // Pointer and hover
  'cursor-pointer': element({ cursor: 'pointer' }),
  'cursor-not-allowed': element({ cursor: 'not-allowed' }),
  ...colourClasses('hover:bg-', 'background-color', ['gray-50', 'gray-300', 'blue-700', 'green-800', 'red-800'], hovered),
  'hover:text-gray-700': hovered({ color: PALETTE['gray-700'] }),

  // Focus ring: a solid 2px blue-600 outline, 2px off the element, shown
  // where the keyboard brought the focus
  'focus-visible:outline-2': keyboardFocused({ 'outline-style': 'solid', 'outline-width': '2px' }),
  'focus-visible:outline-offset-2': keyboardFocused({ 'outline-offset': '2px' }),
  'focus-visible:outline-blue-600': keyboardFocused({ 'outline-color': PALETTE['blue-600'] }),
};
