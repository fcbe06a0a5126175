// The texts a process that assesses rows gives for its finding codes, as far
// as the page's tests use them.
export const FINDING_TEXTS = {
  'delete-without-where': { title: 'WHERE olmadan DELETE', sentence: 'Tablonun bütün satırlarını siler.' },
  'hidden-characters': { title: 'Görünmeyen karakter', sentence: 'Metin, okunduğundan başka biçimde çalışabilir.' },
  'data-change': { title: 'Veri değişikliği', sentence: 'Satır ekler, değiştirir ya da siler.' },
  'select-star': { title: 'SELECT *', sentence: 'Tablonun bütün sütunlarını okur.' },
};

// A row as the process lists it once assessed.
export const assessedRow = (id, query, risk, findings = [], approved = 0) => ({ id, query, approved, risk, findings });
