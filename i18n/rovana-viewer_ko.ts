<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>rovana::CardMapWindow</name>
    <message>
        <source>Card map</source>
        <translation>카드 지도</translation>
    </message>
    <message>
        <source>Clips passing within</source>
        <translation>다음 거리 안을 지나는 영상</translation>
    </message>
    <message>
        <source>Reading the GPS tracks of the card&apos;s clips…</source>
        <translation>카드 영상의 GPS 경로를 읽는 중…</translation>
    </message>
    <message>
        <source>No clip of this card has a GPS track.</source>
        <translation>이 카드에는 GPS 경로가 있는 영상이 없습니다.</translation>
    </message>
    <message numerus="yes">
        <source>%n drive(s), </source>
        <translation>
            <numerusform>주행 %n개, </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clip(s) with a GPS track. Right-click a place to find the clips passing it.</source>
        <translation>
            <numerusform>GPS 경로가 있는 영상 %n개. 장소를 오른쪽 클릭하면 그곳을 지나는 영상을 찾습니다.</numerusform>
        </translation>
    </message>
    <message>
        <source>Clips passing here</source>
        <translation>이곳을 지나는 영상</translation>
    </message>
    <message>
        <source>%1  at %2  (%3 m)</source>
        <translation>%1  %2  (%3 m)</translation>
    </message>
    <message>
        <source>No clip passes within %1 m of this place.</source>
        <translation>이곳에서 %1 m 안을 지나는 영상이 없습니다.</translation>
    </message>
</context>
<context>
    <name>rovana::ClipTableModel</name>
    <message>
        <source>File Name</source>
        <translation>파일 이름</translation>
    </message>
    <message>
        <source>Date Time</source>
        <translation>날짜 시간</translation>
    </message>
    <message>
        <source>Info.</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>크기</translation>
    </message>
</context>
<context>
    <name>rovana::KeysHelp</name>
    <message>
        <source>Space</source>
        <translation>스페이스</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>재생 또는 일시정지</translation>
    </message>
    <message>
        <source>Left / Right arrow</source>
        <translation>왼쪽 / 오른쪽 화살표</translation>
    </message>
    <message>
        <source>Back or forward 5 seconds</source>
        <translation>5초 뒤로 또는 앞으로</translation>
    </message>
    <message>
        <source>, / .</source>
        <translation>, / .</translation>
    </message>
    <message>
        <source>Previous or next picture while paused</source>
        <translation>일시정지 중 이전 또는 다음 화면</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full view; undo the flips and the zoom</source>
        <translation>전체 화면 해제, 반전과 확대 취소</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the picture as PNG</source>
        <translation>화면을 PNG로 저장</translation>
    </message>
    <message>
        <source>Tab, then Space or Enter</source>
        <translation>Tab 후 스페이스 또는 Enter</translation>
    </message>
    <message>
        <source>Reach a button and press it</source>
        <translation>버튼으로 이동하여 누르기</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>이 키 목록</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>키</translation>
    </message>
    <message>
        <source>] / [</source>
        <translation>] / [</translation>
    </message>
    <message>
        <source>Scan faster (4x, 8x, 16x, without sound) / a step slower, down to the slider&apos;s speed</source>
        <translation>더 빠르게 탐색 (4배, 8배, 16배, 소리 없음) / 한 단계 느리게, 슬라이더 속도까지</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Next picture layout (front, rear, both)</source>
        <translation>다음 화면 배치 (전방, 후방, 둘 다)</translation>
    </message>
    <message>
        <source>I / O</source>
        <translation>I / O</translation>
    </message>
    <message>
        <source>Mark the start / end of the stretch to export</source>
        <translation>내보낼 구간의 시작 / 끝 표시</translation>
    </message>
</context>
<context>
    <name>rovana::LayoutSession</name>
    <message>
        <source>Layout</source>
        <translation>화면 배치</translation>
    </message>
    <message>
        <source>Front only</source>
        <translation>전방만</translation>
    </message>
    <message>
        <source>Rear only</source>
        <translation>후방만</translation>
    </message>
    <message>
        <source>Picture in picture</source>
        <translation>화면 속 화면</translation>
    </message>
    <message>
        <source>Side by side</source>
        <translation>나란히</translation>
    </message>
    <message>
        <source>Mirror rear picture</source>
        <translation>후방 화면 좌우 반전</translation>
    </message>
</context>
<context>
    <name>rovana::PlaybackSpeed</name>
    <message>
        <source>Normal</source>
        <translation>보통</translation>
    </message>
</context>
<context>
    <name>rovana::SensorLegend</name>
    <message>
        <source>Left/Right</source>
        <translation>좌/우</translation>
    </message>
    <message>
        <source>Front/Rear</source>
        <translation>앞/뒤</translation>
    </message>
    <message>
        <source>Up/Down</source>
        <translation>상/하</translation>
    </message>
</context>
<context>
    <name>rovana::TfrmMain</name>
    <message>
        <source>There is no selected file!</source>
        <translation>선택된 파일이 없습니다!</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>메뉴</translation>
    </message>
    <message>
        <source>Speed Unit</source>
        <translation>속도 단위</translation>
    </message>
    <message>
        <source>Km/h</source>
        <translation>Km/h</translation>
    </message>
    <message>
        <source>Mph</source>
        <translation>Mph</translation>
    </message>
    <message>
        <source>Knots</source>
        <translation>노트</translation>
    </message>
    <message>
        <source>View GPS map</source>
        <translation>GPS 지도 보기</translation>
    </message>
    <message>
        <source>Extract continous images
from current movie</source>
        <translation>현재 영상에서
연속 이미지 추출</translation>
    </message>
    <message>
        <source>Enlarge focused screen</source>
        <translation>선택한 부분 확대</translation>
    </message>
    <message>
        <source>Flip left/right</source>
        <translation>좌우 반전</translation>
    </message>
    <message>
        <source>Flip up/down</source>
        <translation>상하 반전</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>전체 화면</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>파일 열기</translation>
    </message>
    <message>
        <source>Play previous file</source>
        <translation>이전 파일 재생</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>재생/일시정지</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Play next file</source>
        <translation>다음 파일 재생</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>속도</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>환경 설정</translation>
    </message>
    <message>
        <source>Adjust Brightness, Saturation, Hue</source>
        <translation>밝기, 채도, 색조 조정</translation>
    </message>
    <message>
        <source>Sound On/Off</source>
        <translation>소리 켜기/끄기</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>음량</translation>
    </message>
    <message>
        <source>Left speaker</source>
        <translation>왼쪽 스피커</translation>
    </message>
    <message>
        <source>Right speaker</source>
        <translation>오른쪽 스피커</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>채도</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>색조</translation>
    </message>
    <message>
        <source>Bright</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Sat.</source>
        <translation>채도</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>위도</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>경도</translation>
    </message>
    <message>
        <source>All</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>clip category</comment>
        <translation>일반</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>이벤트</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>비상</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>파일 &quot;%1&quot;을(를) 열 수 없습니다. %2</translation>
    </message>
    <message>
        <source>AVI,MP4 Files (*.avi *.mp4 *.AVI *.MP4)</source>
        <translation>AVI, MP4 파일 (*.avi *.mp4 *.AVI *.MP4)</translation>
    </message>
    <message>
        <source>Save picture as PNG</source>
        <translation>화면을 PNG로 저장</translation>
    </message>
    <message>
        <source>Extract rear images</source>
        <translation>후방화면 연속 이미지 추출</translation>
    </message>
    <message>
        <source>Save rear clip</source>
        <translation>후방화면 저장</translation>
    </message>
    <message>
        <source>Speaker check</source>
        <translation>스피커 확인</translation>
    </message>
    <message>
        <source>Configuration…</source>
        <translation>환경 설정…</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1에 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>저장됨: %1</translation>
    </message>
    <message>
        <source>Trips</source>
        <translation>주행 기록</translation>
    </message>
    <message>
        <source>Stop the export and close?</source>
        <translation>내보내기를 멈추고 닫을까요?</translation>
    </message>
    <message>
        <source>Card map</source>
        <translation>카드 지도</translation>
    </message>
    <message>
        <source>Every drive of the card on one map</source>
        <translation>카드의 모든 주행을 한 지도에</translation>
    </message>
    <message>
        <source>Offline map…</source>
        <translation>오프라인 지도…</translation>
    </message>
    <message>
        <source>Online map</source>
        <translation>온라인 지도</translation>
    </message>
    <message>
        <source>Offline map</source>
        <translation>오프라인 지도</translation>
    </message>
    <message>
        <source>Show the map from an MBTiles file or from a folder of tiles ({z}/{x}/{y}.png, .jpg or .webp)?</source>
        <translation>MBTiles 파일 또는 타일 폴더({z}/{x}/{y}.png, .jpg, .webp)의 지도를 표시할까요?</translation>
    </message>
    <message>
        <source>MBTiles file…</source>
        <translation>MBTiles 파일…</translation>
    </message>
    <message>
        <source>Tile folder…</source>
        <translation>타일 폴더…</translation>
    </message>
    <message>
        <source>MBTiles files (*.mbtiles);;All files (*)</source>
        <translation>MBTiles 파일 (*.mbtiles);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>Export video…</source>
        <translation>동영상 내보내기…</translation>
    </message>
    <message>
        <source>Unable to read the picture: %1</source>
        <translation>화면을 읽을 수 없습니다: %1</translation>
    </message>
</context>
<context>
    <name>rovana::VideoExportControls</name>
    <message>
        <source>Start of the stretch to export (I)</source>
        <translation>내보낼 구간의 시작 (I)</translation>
    </message>
    <message>
        <source>End of the stretch to export (O)</source>
        <translation>내보낼 구간의 끝 (O)</translation>
    </message>
</context>
<context>
    <name>rovana::VideoExportDialog</name>
    <message>
        <source>Export video</source>
        <translation>동영상 내보내기</translation>
    </message>
    <message>
        <source>Seconds from the start of the clip, or h:mm:ss; a stretch past the clip&apos;s end goes on into the next clips</source>
        <translation>영상 시작부터의 초 또는 h:mm:ss. 영상 끝을 넘는 구간은 다음 영상으로 이어집니다</translation>
    </message>
    <message>
        <source>Seconds from the start of the trip, or h:mm:ss; the trip&apos;s clips are taken in the trip&apos;s order</source>
        <translation>주행 시작부터의 초 또는 h:mm:ss. 주행의 영상을 주행 순서대로 이어 붙입니다</translation>
    </message>
    <message>
        <source>The times are seconds from the trip&apos;s start or h:mm:ss.</source>
        <translation>시간은 주행 시작부터의 초 또는 h:mm:ss 입니다.</translation>
    </message>
    <message>
        <source>No clip of the trip lies in the stretch.</source>
        <translation>구간 안에 주행의 영상이 없습니다.</translation>
    </message>
    <message>
        <source>From</source>
        <translation>시작</translation>
    </message>
    <message>
        <source>To</source>
        <translation>끝</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>전방</translation>
    </message>
    <message>
        <source>Rear</source>
        <translation>후방</translation>
    </message>
    <message>
        <source>Picture in picture</source>
        <translation>화면 속 화면</translation>
    </message>
    <message>
        <source>Side by side</source>
        <translation>나란히</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>화면 배치</translation>
    </message>
    <message>
        <source>Date and time, speed and position on the picture</source>
        <translation>화면에 날짜와 시간, 속도, 위치 표시</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>표시 정보</translation>
    </message>
    <message>
        <source>Original quality (no re-encoding)</source>
        <translation>원본 화질 (다시 인코딩하지 않음)</translation>
    </message>
    <message>
        <source>Copies one camera&apos;s picture as recorded, without the overlay. The stretch is cut at the nearest key frames, so it may begin and end a little off the marks.</source>
        <translation>한 카메라의 화면을 녹화된 그대로, 표시 정보 없이 복사합니다. 구간은 가장 가까운 키 프레임에서 잘리므로 표시한 지점과 조금 다르게 시작하고 끝날 수 있습니다.</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>찾아보기…</translation>
    </message>
    <message>
        <source>File (MP4)</source>
        <translation>파일 (MP4)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>MP4 video (*.mp4)</source>
        <translation>MP4 동영상 (*.mp4)</translation>
    </message>
    <message>
        <source>The times are seconds from the clip&apos;s start or h:mm:ss.</source>
        <translation>시간은 영상 시작부터의 초 또는 h:mm:ss입니다.</translation>
    </message>
    <message>
        <source>The end of the stretch must lie after its start.</source>
        <translation>구간의 끝은 시작보다 뒤여야 합니다.</translation>
    </message>
    <message>
        <source>Choose the file to export to.</source>
        <translation>내보낼 파일을 고르십시오.</translation>
    </message>
    <message>
        <source>The clip cannot be read.</source>
        <translation>영상을 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>Exporting %1 s of video…</source>
        <translation>동영상 %1초를 내보내는 중…</translation>
    </message>
    <message>
        <source>Stop the export and close?</source>
        <translation>내보내기를 멈추고 닫을까요?</translation>
    </message>
</context>
</TS>
