// The texts of the help boxes: the keyboard shortcuts and the program's
// facts. The page's other texts are in texts.js.
export const SHORTCUTS_HEADING = 'Klavye Kısayolları';
export const KEY_COLUMN = 'Tuş';
export const EFFECT_COLUMN = 'Yaptığı';
// Each shortcut as its keys and what it does.
export const SHORTCUT_LIST = [
  ['F1, Ctrl+?', 'Bu listeyi açar'],
  ['Ctrl+F', '"Sorgularda ara" kutusuna gider'],
  ['Ctrl+Q', 'Pencereyi kapatır'],
  ['Ctrl++', 'Sayfayı büyütür'],
  ['Ctrl+-', 'Sayfayı küçültür'],
  ['Ctrl+0', 'Sayfayı özgün boyutuna döndürür'],
  ['Ctrl + fare tekerleği', 'Sayfayı büyütür ya da küçültür'],
  ['↑, ↓', 'Tabloda önceki ya da sonraki satıra gider'],
  ['Page Up, Page Down', 'Tabloda bir ekran yukarı ya da aşağı gider'],
  ['Home, End', 'Tablonun ilk ya da son satırına gider'],
  ['Enter, Boşluk', 'Odaktaki sorgunun ayrıntısını açar'],
  ['Tab, Shift+Tab', 'Sonraki ya da önceki denetime gider'],
  ['Escape', 'Açık pencereyi kapatır; aramayı temizler'],
];
export const PROGRAM_NAME = 'Program';
export const VERSION = 'Sürüm';
export const LICENCE = 'Lisans';
export const DECISION_LOG_FILE = 'Karar günlüğü';
export const SETTINGS_FOLDER = 'Ayarlar';
export const RECENT_FILES_FOLDER = 'Son açılan dosyaların listesi';
export const ABOUT_FAILED = 'Program bilgileri okunamadı.';
