import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';
import QueryText from '../parts/QueryText.jsx';
import { RiskCell } from '../parts/RiskBadge.jsx';
import { ListTable, CELL_CLASSES, FIXED_TABLE_CLASSES } from '../parts/tableParts.jsx';
import { COUNT_COLUMN, EXAMPLE_COLUMN, NO_SHAPES, RISK_COLUMN, SHAPE_COLUMN, SIMILAR_QUERIES } from '../parts/texts.js';

// One line of monospaced text-sm with p-4 above and below, and the divider,
// as in the approved table.
export const SHAPE_ROW_HEIGHT = 57;
const SHAPE_COLUMNS = 4;

// Every text cell keeps to one line, cut short, so that every row is one
// line high whatever its shape and example: the columns' widths are the
// table's, not their texts'.
const TEXT_CELL_CLASSES = `${CELL_CLASSES} cursor-pointer truncate font-mono text-sm`;

// The query shapes of the pending queries (`shapes`, a listing of
// ShapeRows), most frequent first: the shape's text, how many queries have
// it, the highest risk among them and one of them in full. A click on the
// row's texts, or Enter or Space on its shape, chooses the shape
// (`onChoose(shape)`).
export default function ShapesTable({ shapes, onChoose }) {
  return (
    <ListTable
      listing={shapes}
      label={SIMILAR_QUERIES}
      rowHeight={SHAPE_ROW_HEIGHT}
      emptyText={NO_SHAPES}
      columns={SHAPE_COLUMNS}
      tableClasses={FIXED_TABLE_CLASSES}
      headCells={
        <>
          <th className={`${CELL_CLASSES} border-b`}>{SHAPE_COLUMN}</th>
          <th className={`${CELL_CLASSES} border-b w-24 max-sm:w-16`}>{COUNT_COLUMN}</th>
          <th className={`${CELL_CLASSES} border-b w-32 max-sm:w-20`}>{RISK_COLUMN}</th>
          <th className={`${CELL_CLASSES} border-b w-1/4`}>{EXAMPLE_COLUMN}</th>
        </>
      }
      renderCells={(shape, { controlProps }) => (
        <>
          <td className={`${TEXT_CELL_CLASSES} text-gray-700`} onClick={() => onChoose(shape)}>
            <QueryText query={shape.text} onOpen={() => onChoose(shape)} controlProps={controlProps(0)} />
          </td>
          <td className={`${CELL_CLASSES} text-sm`}>{shape.count}</td>
          <RiskCell entry={shape} />
          <td className={`${TEXT_CELL_CLASSES} text-gray-500`} onClick={() => onChoose(shape)}>
            {withInvisibleMarks(shape.example)}
          </td>
        </>
      )}
    />
  );
}
