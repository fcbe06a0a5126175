// The texts of the decision history screen, loaded with it. The page's
// other texts are in parts/texts.js.

export const BACK = 'Geri';
export const BACK_TIP = 'İnceleme ekranına dön';
// The times of the history are the computer's local times.
export const TIME_COLUMN = 'Zaman (yerel)';
export const REVIEWER_COLUMN = 'İnceleyen';
export const ACTION_COLUMN = 'Eylem';
export const FILE_COLUMN = 'Dosya';
export const REASON_COLUMN = 'Gerekçe';
export const NO_DECISIONS = 'Kayıtlı karar yok';
// Each action of the log, as the process names it, in the words the page shows.
export const ACTION_WORDS = {
  approve: 'Onay',
  reject: 'Ret',
  'approve-all': 'Tümünü onay',
  'approve-all-but-high': 'Yüksek riskliler hariç onay',
  undo: 'Geri alma',
};
// A decision whose outcome the log could not tell: its rows were gone from
// the file when it was settled.
export const OUTCOME_WORDS = { unknown: 'Belirsiz' };
export const EVERY_ACTION = 'Tüm eylemler';
export const FROM_DATE = 'Başlangıç tarihi';
export const UNTIL_DATE = 'Bitiş tarihi';
// How a day is typed in the filters: day, month, year.
export const DAY_FORMAT = 'GG.AA.YYYY';
export const DAY_FORMAT_TIP = 'Gün.Ay.Yıl, örneğin 04.01.2027';
export const TEXT_FILTER = 'Sorguda ya da gerekçede ara';
export const ONLY_THIS_FILE = 'Yalnızca bu dosya';
export const HISTORY_FILTERS = 'Geçmişi süz';
export const HISTORY_FAILED = 'Karar geçmişi listelenemedi.';
export const EXPORT_CSV = 'CSV olarak dışa aktar';
export const EXPORT_JSONL = 'JSON Lines olarak dışa aktar';
export const exported = (written, path) => `${written} kayıt yazıldı: ${path}`;
export const EXPORT_FAILED = 'Dışa aktarılamadı.';
export const VERIFY_LOG = 'Günlüğü Doğrula';
export const VERIFY_LOG_TIP = 'Karar günlüğünün kayıt zincirini baştan sona denetle';
export const VERIFY_WITH_CHECKPOINT = 'Kontrol noktasıyla doğrula';
// What the log records of an entry, in its dialog.
export const ENTRY_FACTS = 'Kayıt bilgileri';
export const SEQUENCE_NUMBER = 'Sıra numarası';
export const ENTRY_HASH = 'Kayıt özeti (SHA-256)';
// The preview the log kept with a decision, in its entry's dialog.
export const LOGGED_EFFECT = 'Karar verilirken görülen etki';
export const LOGGED_EFFECT_TARGET = 'Hedef veritabanı';
// The target file's time when it was previewed, local like the others.
export const LOGGED_TARGET_TIME = 'Hedefin önizlendiği hâlinin zamanı (yerel)';
export const VERIFY_FAILED = 'Günlük doğrulanamadı.';
export const LOG_BROKEN = 'Karar günlüğü bozuk.';
