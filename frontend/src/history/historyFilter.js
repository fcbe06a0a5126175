// The decision history's filter as the process reads it, and the times of
// its entries as the page shows them. Days are the reviewer's local days.

// A day as the reviewer types it, in Turkish order: DD.MM.YYYY (one-digit
// days and months allowed). A date field would show the process's locale
// order instead, month first on most machines.
const DAY = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/;

// The first moment of local day `day` ('DD.MM.YYYY') moved on by `daysLater`
// days, in milliseconds since the epoch; null when no day, or no real day
// (31.02.2026), is given.
export function localDayStart(day, daysLater = 0) {
  const match = DAY.exec(day.trim());
  if (!match) return null;
  const [date, month, year] = match.slice(1).map(Number);
  // setFullYear, unlike the constructor, takes years below 100 as they are.
  const start = new Date(0);
  start.setFullYear(year, month - 1, date);
  if (start.getFullYear() !== year || start.getMonth() !== month - 1 || start.getDate() !== date) return null;
  start.setDate(date + daysLater);
  start.setHours(0, 0, 0, 0);
  return start.getTime();
}

// Whether a day field's text can be read: empty (no bound) or a real day.
export const isReadableDay = (day) => day.trim() === '' || localDayStart(day) !== null;

// The filter's JSON text: `action` ('' for every action), the days from and
// until which to list ('' for no bound; the until day is listed whole, so
// the bound is the start of the day after it), the text the query or the
// reason must contain, and whether to list only the connected file's
// decisions.
export function historyFilter({ action, fromDay, untilDay, text, onlyThisFile }) {
  return JSON.stringify({
    action: action === '' ? null : action,
    fromMs: localDayStart(fromDay),
    untilMs: localDayStart(untilDay, 1),
    text,
    onlyThisFile,
  });
}

const twoDigits = (number) => String(number).padStart(2, '0');

// An entry's time, `ms` milliseconds since the epoch, as local time in
// Turkish order: DD.MM.YYYY HH:MM:SS, on the 24-hour clock.
export function localTime(ms) {
  const t = new Date(ms);
  const day = `${twoDigits(t.getDate())}.${twoDigits(t.getMonth() + 1)}.${String(t.getFullYear()).padStart(4, '0')}`;
  return `${day} ${twoDigits(t.getHours())}:${twoDigits(t.getMinutes())}:${twoDigits(t.getSeconds())}`;
}
