// Every text the page shows or reads out, in one place, so that the wording
// of the interface can be read and changed without reading its markup.

// The connection screen.
export const CONNECTION_HEADING = 'Veritabanı Bağlantısı';
export const CONNECTION_PROMPT = 'İşlem yapmak için lütfen bir veritabanı seçin.';
export const CONNECT_DEFAULT = 'Varsayılanı Yükle (queries.db)';
export const CONNECT_PICKED = 'Farklı Veritabanı Seç...';
export const RECENT_FILES_HEADING = 'Son Açılan Dosyalar';
export const FILE_GONE = 'Dosya bulunamadı';
// A call of the connection screen the application refused; the title the
// application's own connection-failure dialog carries.
export const CONNECTION_FAILED = 'Bağlantı Hatası';

// The review screen.
export const PENDING_HEADING = 'Onay Bekleyen Sorgular';
export const APPROVED_HEADING = 'Onaylanmış Sorgular';
export const LEAVE = 'Çıkış / DB Değiştir';
// The connected file, named at the head of the review and history screens:
// its file name shown, its full path as the tooltip and read out.
export const connectedFileName = (path) => `Bağlı dosya: ${path}`;
// What a decision did, said in the status line under the header.
export const approvedCount = (count) => `${count} sorgu onaylandı`;
export const rejectedCount = (count) => `${count} sorgu reddedildi`;
export const NOTHING_DECIDED = 'Hiçbir sorgu değişmedi: sorgu artık bekleyenler arasında değil.';
// The take-back a single decision's status line offers for a while.
export const TAKE_BACK = 'Geri al';
export const TAKEN_BACK = 'Karar geri alındı: sorgu yeniden onay bekliyor.';
export const takeBackRefused = (reason) => `Geri alınamadı: ${reason}`;
export const APPROVE_ALL = 'Tümünü Onayla';
export const approveAllQuestion = (count) => `${count} adet bekleyen sorgu onaylanacak. Emin misiniz?`;
// Approve-all over a listing that holds high-risk queries: a question of its
// own, with three answers.
export const approveAllRiskyQuestion = (count, high) =>
  `${count} adet bekleyen sorgu onaylanacak, bunların ${high} tanesi yüksek riskli. Emin misiniz?`;
export const APPROVE_ALL_INCLUDING_HIGH = 'Yüksek riskliler dahil tümünü onayla';
export const APPROVE_ALL_EXCEPT_HIGH = 'Yüksek riskliler hariç onayla';
// The question's answer that approves them when none is of high risk.
export const APPROVE_THEM = 'Onayla';
// What the question says of the approvals' total effect on the target
// database while the process works it out, and when it could not.
export const TOTAL_PENDING = 'Onayların toplam etkisi hesaplanıyor…';
export const TOTAL_FAILED = 'Onayların toplam etkisi hesaplanamadı.';
export const CANCEL = 'Vazgeç';
export const CANCEL_TIP = 'Hiçbir şey yapmadan kapat';
export const DECISION_FAILED = 'Karar kaydedilemedi.';
export const LISTING_FAILED = 'Listeler yenilenemedi.';
export const DECISION_HISTORY = 'Karar Geçmişi';
// What the review screen's buttons do, as their tooltips say.
export const LEAVE_TIP = 'Bu dosyadan çık ve bağlantı ekranına dön';
export const DECISION_HISTORY_TIP = 'Verilen kararların kaydını göster';
export const APPROVE_ALL_TIP = 'Listelenen bekleyen sorguların tümünü onayla';
export const QUEUE_BEING_READ = 'Kuyruğun tümü okunuyor…';
// The decision log could not be opened: no decision can be made until it can.
export const LOG_UNAVAILABLE = 'Kararlar verilemiyor: karar günlüğü kullanılamıyor.';

// The tables.
export const QUERY_COLUMN = 'Sorgu';
export const ACTIONS_COLUMN = 'Eylemler';
export const ID_COLUMN = 'ID';
export const APPROVE = 'Onayla';
export const REJECT = 'Reddet';
export const APPROVE_TIP = 'Bu sorguyu onayla';
export const REJECT_TIP = 'Bu sorguyu reddet: satırı dosyadan sil';
export const NO_PENDING = 'Bekleyen sorgu yok';
export const NO_APPROVED = 'Veri yok';
export const RISK_COLUMN = 'Risk';
// The pending table's column of each query's effect on the target database,
// and what a cell says while its effect is being worked out.
export const EFFECT_COLUMN = 'Etki';
export const EFFECT_PENDING = 'hesaplanıyor';
// An approved row whose text is no longer the one that was approved.
export const CHANGED_AFTER_APPROVAL = 'Onaydan sonra değişti';

// Risk levels, as the process names them, in the words the page shows.
export const LEVEL_WORDS = { high: 'Yüksek', moderate: 'Orta', low: 'Düşük' };
// A row's risk as read out: its level and the first finding's title.
export const riskName = (word, findingTitle) => (findingTitle ? `${word} risk: ${findingTitle}` : `${word} risk`);

// The level filter above the pending table.
export const LEVEL_FILTER = 'Risk düzeyine göre süz';
export const EVERY_LEVEL = 'Tümü';
export const levelChoice = (word, count) => `${word} (${count})`;
export const EVERY_LEVEL_TIP = 'Her risk düzeyinden sorguları listele';
export const levelTip = (word) => `Yalnızca ${word.toLocaleLowerCase('tr')} riskli sorguları listele`;
// A level's count before it is known.
export const COUNT_UNKNOWN = '…';

// The search above the tables, and the count of a narrowed table: the rows
// it shows of all those of its kind.
export const SEARCH = 'Sorgularda ara';
export const CLEAR_SEARCH = 'Aramayı temizle';
export const narrowedCount = (shown, total) => `${shown} / ${total} sorgu`;

// The query shapes: queries that differ only in their literal values.
export const SIMILAR_QUERIES = 'Benzer Sorgular';
export const SIMILAR_QUERIES_TIP = 'Yalnızca değerleriyle ayrılan sorguları kalıplarına göre topla';
export const SHAPE_COLUMN = 'Sorgu kalıbı';
export const COUNT_COLUMN = 'Adet';
export const EXAMPLE_COLUMN = 'Örnek';
export const NO_SHAPES = 'Bekleyen sorgu kalıbı yok';
export const CHOSEN_SHAPE = 'Seçilen kalıp';
export const BACK_TO_SHAPES = 'Tüm kalıplara dön';
export const approveShape = (count) => `Bu ${count} sorguyu onayla`;
export const rejectShape = (count) => `Bu ${count} sorguyu reddet`;
export const approveShapeQuestion = (count) => `Bu kalıptaki ${count} sorgu onaylanacak. Emin misiniz?`;
export const rejectShapeQuestion = (count) => `Bu kalıptaki ${count} sorgu reddedilecek. Emin misiniz?`;

// A character that draws nothing, shown in its place by its code point.
export const invisibleMark = (codePoint) => `⟨${codePoint}⟩`;
export const INVISIBLE_MARK_TITLE = 'Görünmeyen karakter';

// The query's detail dialog.
export const DETAIL_HEADING = 'Sorgu Detayı';
export const CLOSE = 'Kapat';
export const CLOSE_TIP = 'Bu pencereyi kapat';
export const FINDINGS_HEADING = 'Bulgular';
export const NO_FINDINGS = 'Bulgu yok.';
export const RISK_LEVEL = 'Risk düzeyi:';
export const SHOW_FORMATTED = 'Biçimlendirilmiş göster';
export const FORMATTING = 'Biçimlendiriliyor…';
export const FORMAT_FAILED = 'Biçimlendirilemedi: metin olduğu gibi gösteriliyor';
export const FORMATTED_IS_A_VIEW =
  'Biçimlendirilmiş metin yalnızca bir görünümdür; onaylanan, kayıtlı metnin kendisidir.';
// The reviewer's reason for a decision made in the dialog, and its limit.
export const REASON = 'Gerekçe';
export const REASON_LIMIT = 2000;
export const reasonLength = (length) => `${length} / ${REASON_LIMIT} karakter (isteğe bağlı)`;
export const REASON_TOO_LONG = `Gerekçe en çok ${REASON_LIMIT} karakter olabilir.`;
// How an approved text and the row's current one differ, word by word.
export const CHANGE_SINCE_APPROVAL = 'Onaylanan metinden farkı';
export const REMOVED_WORDS = 'Silinen:';
export const ADDED_WORDS = 'Eklenen:';
export const CHANGE_LEGEND = 'Silinen sözcükler üstü çizili, eklenenler altı çizili gösterilir.';
export const DIFF_LOADING = 'Fark hesaplanıyor…';
export const DIFF_FAILED = 'Fark gösterilemedi.';

// Either screen, for the rest of a page load the process drawing it died in.
export const PAGE_RESTORED = 'Sayfa yeniden yüklendi.';
export const PAGE_RESTORED_REASON = 'Sayfayı çizen işlem beklenmedik biçimde kapandı.';

// The target database the queries are meant for, and a query's preview on it.
export const PICK_TARGET = 'Hedef Veritabanı';
export const targetNamed = (name) => `Hedef: ${name}`;
export const CLEAR_TARGET = 'Hedefi kaldır';
export const PICK_TARGET_TIP = 'Sorguların etkisinin önizleneceği veritabanını seç';

// Help, on every screen: the buttons that open it (the boxes' own texts are
// in helpTexts.js, loaded with them).
export const SHORTCUTS = 'Kısayollar';
export const SHORTCUTS_TIP = 'Klavye kısayollarını göster (F1)';
export const ABOUT = 'Hakkında';
export const ABOUT_TIP = 'Program, sürümü, lisansı ve dosyalarının yeri';
