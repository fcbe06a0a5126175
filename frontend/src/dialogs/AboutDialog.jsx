import { useEffect, useState } from 'react';
import FactList from './FactList.jsx';
import FailureNotice from '../parts/FailureNotice.jsx';
import ReadingBox from './ReadingBox.jsx';
import { AboutProgram } from '../api/bindings.js';
import {
  ABOUT_FAILED,
  DECISION_LOG_FILE,
  LICENCE,
  PROGRAM_NAME,
  RECENT_FILES_FOLDER,
  SETTINGS_FOLDER,
  VERSION,
} from './helpTexts.js';
import { ABOUT } from '../parts/texts.js';

// The program's name, version and licence, and where it keeps the
// reviewer's decision log, settings and recent files, as the process
// tells them (AboutProgram).
export default function AboutDialog({ onClose }) {
  const [about, setAbout] = useState(null);
  useEffect(() => {
    let current = true;
    (async () => AboutProgram())().then(
      (answer) => current && setAbout({ facts: answer }),
      (reason) => current && setAbout({ failure: String(reason) }),
    );
    return () => {
      current = false;
    };
  }, []);
  const facts = about?.facts;
  return (
    <ReadingBox heading={ABOUT} onClose={onClose}>
      {about?.failure !== undefined && <FailureNotice title={ABOUT_FAILED} reason={about.failure} />}
      {facts && (
        <FactList
          facts={[
            [PROGRAM_NAME, facts.name],
            [VERSION, facts.version],
            [LICENCE, facts.licence],
            [DECISION_LOG_FILE, facts.decisionLog],
            [SETTINGS_FOLDER, facts.settingsFolder],
            [RECENT_FILES_FOLDER, facts.recentFilesFolder],
          ]}
        />
      )}
    </ReadingBox>
  );
}
