// The texts of the detail dialog's "Etkisi", in a module of their own so that
// they load with it, when a target database is first linked.
export const EFFECT_HEADING = 'Etkisi';
export const EFFECT_LOADING = 'Önizleniyor…';
export const EFFECT_FAILED = 'Önizleme yapılamadı.';
export const SAMPLE_ROWS = 'Örnek satırlar';
export const BEFORE = 'Önce';
export const AFTER = 'Sonra';
export const CHANGED_CELL = '(değişti)';
export const CHANGE_COLUMN = 'Değişiklik';
// Each change of a sample row, as the process names it.
export const CHANGE_WORDS = { deleted: 'silinecek', updated: 'güncellenecek', inserted: 'eklenecek' };
export const DEPENDENT_CHANGE = 'bağlı olarak';
