import { narrowedCount } from '../parts/texts.js';

// The number of rows of the listing the narrowed one is part of: the
// summary's own total, or for a listing of one level the rows of every level.
function totalOf({ count, total, levels }) {
  if (total !== undefined) return total;
  return levels ? levels.high + levels.moderate + levels.low : count;
}

// "N / M sorgu" above a table whose `listing` is narrowed (`narrowed`): the
// rows it shows of all of them. It is a live region, there from the moment
// the user starts to narrow the table (`narrowing`), before the narrowed
// listing comes, so that the count is read out when it comes; `name` names
// the table it counts for a screen reader.
export default function NarrowedCount({ name, listing, narrowing, narrowed }) {
  if (!narrowing) return null;
  return (
    <p role="status" className="text-sm text-gray-600 mb-2">
      {narrowed && (
        <>
          <span className="sr-only">{`${name}: `}</span>
          {narrowedCount(listing.count, totalOf(listing))}
        </>
      )}
    </p>
  );
}
